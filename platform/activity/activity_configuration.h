#pragma once

#include "platform/activity/activity_attributes.h"
#include "platform/ui/view.h"

#include <any>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tessary::activity {

// The presentations the host may ask an activity for.
enum class Presentation {
    lockScreen,
    expandedLeading,
    expandedTrailing,
    expandedBottom,
    compactLeading,
    compactTrailing,
    minimal,
};
inline constexpr std::array allPresentations{
    Presentation::lockScreen,     Presentation::expandedLeading, Presentation::expandedTrailing,
    Presentation::expandedBottom, Presentation::compactLeading,  Presentation::compactTrailing,
    Presentation::minimal,
};
[[nodiscard]] std::string_view presentationName(Presentation presentation);
[[nodiscard]] std::optional<Presentation> presentationNamed(std::string_view name);

struct DynamicIslandExpandedRegion {
    enum class Position { leading, trailing, bottom };
    Position position;
    double priority = 0;
    ui::View content;
};

// DynamicIsland(expanded:compactLeading:compactTrailing:minimal:): four builders, each holding its
// own copy of the context; the host calls only the one it shows.
struct DynamicIsland {
    std::function<std::vector<DynamicIslandExpandedRegion>()> expanded;
    std::function<ui::View()> compactLeading;
    std::function<ui::View()> compactTrailing;
    std::function<ui::View()> minimal;
};

// ActivityConfiguration(for:content:dynamicIsland:): the whole body of an activity widget.
template <ActivityAttributes A> struct ActivityConfiguration {
    using Attributes = A;
    using Context = ActivityViewContext<A>;
    std::function<ui::View(const Context&)> content;
    std::function<DynamicIsland(const Context&)> dynamicIsland;
};

// The views of one decoded activity, built on request.
class ActivityViews {
public:
    ActivityViews(std::function<ui::View()> lockScreen, DynamicIsland dynamicIsland)
        : lockScreen_(std::move(lockScreen)), dynamicIsland_(std::move(dynamicIsland)) {}
    [[nodiscard]] ui::View view(Presentation presentation) const;
    // The views of several presentations, in the order asked; the expanded regions are built once.
    [[nodiscard]] std::vector<ui::View> views(std::span<const Presentation> presentations) const;

private:
    std::function<ui::View()> lockScreen_;
    DynamicIsland dynamicIsland_;
};

// An activity configuration with its attributes type erased, as the host keeps it: it hands a decoded
// context of its attributes type to the configuration's builders.
class AnyActivityConfiguration {
public:
    template <ActivityAttributes A>
    AnyActivityConfiguration(ActivityConfiguration<A> configuration)
        : attributesType_(A::typeName),
          views_([configuration = std::move(configuration)](const std::any& context) {
              auto shared = std::any_cast<const std::shared_ptr<const ActivityViewContext<A>>&>(context);
              return ActivityViews([configuration, shared] { return configuration.content(*shared); },
                                   configuration.dynamicIsland(*shared));
          }) {}

    [[nodiscard]] std::string_view attributesType() const { return attributesType_; }

    // The views of one activity; the builders share the context. Throws std::bad_any_cast when the
    // context is of another attributes type than the configuration's.
    template <ActivityAttributes A>
    [[nodiscard]] ActivityViews views(std::shared_ptr<const ActivityViewContext<A>> context) const {
        return views_(std::any(std::move(context)));
    }

private:
    std::string_view attributesType_;
    std::function<ActivityViews(const std::any& context)> views_;
};

} // namespace tessary::activity
