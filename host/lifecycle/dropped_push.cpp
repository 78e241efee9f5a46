#include "host/lifecycle/dropped_push.h"

#include "host/lifecycle/limits.h"

namespace tessary::lifecycle {

std::string_view reasonText(DroppedBecause reason) {
    switch (reason) {
    case DroppedBecause::tooLarge:
        return "the push service refuses a payload over 4096 bytes";
    case DroppedBecause::startWithoutAlert:
        return "a start without \"alert\" is reported to be dropped by the phone";
    case DroppedBecause::startedStale:
        return "a start whose stale date has passed as it arrives is reported never to be shown";
    }
    return "";
}

std::optional<DroppedBecause> droppedBecause(const PushEvent& event, const Delivery& delivery) {
    if (delivery.payloadBytes > maxPayloadBytes)
        return DroppedBecause::tooLarge;
    if (event.kind != EventKind::start)
        return std::nullopt;
    if (!delivery.hasAlert)
        return DroppedBecause::startWithoutAlert;
    if (event.staleDate && !(*event.staleDate > delivery.arrivedAt))
        return DroppedBecause::startedStale;
    return std::nullopt;
}

} // namespace tessary::lifecycle
