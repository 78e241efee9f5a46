#pragma once

#include "platform/activity/activity_attributes.h"
#include "platform/ui/view.h"

#include <array>
#include <functional>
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

// An activity configuration with its attributes type erased, as the host keeps it: it decodes an
// activity's two halves and hands the context to the configuration's builders.
class AnyActivityConfiguration {
public:
    template <ActivityAttributes A>
    AnyActivityConfiguration(ActivityConfiguration<A> configuration)
        : attributesType_(A::typeName),
          decode_([configuration = std::move(configuration)](const foundation::JsonDecoder& attributes,
                                                             const foundation::JsonDecoder& contentState,
                                                             bool isStale) {
              auto context = std::make_shared<const ActivityViewContext<A>>(ActivityViewContext<A>{
                  A::decode(attributes), A::ContentState::decode(contentState), isStale});
              return ActivityViews([configuration, context] { return configuration.content(*context); },
                                   configuration.dynamicIsland(*context));
          }) {}

    [[nodiscard]] std::string_view attributesType() const { return attributesType_; }
    // Throws the decoder's DecodingError when either half fails to decode.
    [[nodiscard]] ActivityViews decode(const foundation::JsonDecoder& attributes,
                                       const foundation::JsonDecoder& contentState, bool isStale) const {
        return decode_(attributes, contentState, isStale);
    }

private:
    std::string_view attributesType_;
    std::function<ActivityViews(const foundation::JsonDecoder&, const foundation::JsonDecoder&, bool)>
        decode_;
};

} // namespace tessary::activity
