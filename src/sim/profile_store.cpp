/*
 * Holds the profiles in a fixed array and puts them into factory state. The constructor runs the
 * same resets that serve later factory resets, so a new keyboard and a reset one get their values
 * from one place. Each reset covers one kind of data in every profile, whichever profile is in
 * use, and leaves the other kinds alone.
 */
#include "sim/profile_store.h"

#include "sim/model.h"

namespace vantrel::sim {

namespace {

// Factory travel: 1.5 mm actuation, rapid trigger ready at 0.5 mm / 0.3 mm, small dead zones.
constexpr double kFactoryPress = 1.5;
constexpr double kFactoryRelease = 1.4;
constexpr double kFactoryRtFirstTouch = 0.5;
constexpr double kFactoryRtPress = 0.3;
constexpr double kFactoryRtRelease = 0.3;
constexpr double kFactoryTopDeadZone = 0.1;
constexpr double kFactoryBottomDeadZone = 0.2;

} // namespace

// The layout and default axis must be set before the body runs, because the key map and travel
// resets read them.
ProfileStore::ProfileStore(const Model& model)
    : m_layout(&layoutOf(model)), m_defaultAxis(model.keys.defaultAxis) {
    resetKeyMaps();
    resetTravel();
    resetNames();
}

Profile& ProfileStore::profile(int slot) {
    // A negative slot turns into a huge unsigned index, so at() throws for it just as it does for
    // 4.
    return m_profiles.at(static_cast<std::size_t>(slot));
}

const Profile& ProfileStore::profile(int slot) const {
    return m_profiles.at(static_cast<std::size_t>(slot));
}

void ProfileStore::resetKeyMaps() {
    for (Profile& profile : m_profiles)
        for (int system = 0; system < kKeySystemCount; ++system)
            for (int layer = 0; layer < kKeyLayerCount; ++layer)
                profile.keyMaps[system][layer] = m_layout->defaults(system, layer);
}

void ProfileStore::resetTravel() {
    for (Profile& profile : m_profiles)
        for (auto& row : profile.travel)
            row.fill(factoryTravel());
}

// Copies the four fields one by one so that the mode, press points and dead zones of each key
// survive.
void ProfileStore::resetAxes() {
    const TravelRecord factory = factoryTravel();
    for (Profile& profile : m_profiles)
        for (auto& row : profile.travel)
            for (TravelRecord& record : row) {
                record.axis = factory.axis;
                record.axisV2Id = factory.axisV2Id;
                record.axisRangeMax = factory.axisRangeMax;
                record.axisCoefficient = factory.axisCoefficient;
            }
}

void ProfileStore::resetNames() {
    // Zero bytes are the padding of a name, so a name filled with them is empty.
    for (Profile& profile : m_profiles)
        profile.name.fill(0);
}

// Fields not set here, among them the switch id, full travel and coefficient, keep the defaults of
// TravelRecord, and resetAxes restores those same defaults.
TravelRecord ProfileStore::factoryTravel() const {
    TravelRecord record;
    record.mode = 0;
    record.normalPress = kFactoryPress;
    record.normalRelease = kFactoryRelease;
    record.rtFirstTouch = kFactoryRtFirstTouch;
    record.rtPress = kFactoryRtPress;
    record.rtRelease = kFactoryRtRelease;
    record.pressDeadStroke = kFactoryTopDeadZone;
    record.releaseDeadStroke = kFactoryBottomDeadZone;
    record.axis = m_defaultAxis;
    return record;
}

} // namespace vantrel::sim
