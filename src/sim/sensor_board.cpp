/*
 * Simulates the sensors under the keys and a user pressing them one after another during
 * calibration. The constructor gives each switch its own rest reading and swing; open() then
 * starts two fingers on a shuffled key order, each step() moves them and recomputes the readings,
 * and close() or resetCalibration() ends the run. Travel drives the rest: readings are derived
 * from it, and reaching the bottom marks a key as newly calibrated. Random numbers all come from
 * one generator seeded by the model's name, so adding, removing or reordering draws changes the
 * readings that follow.
 */
#include "sim/sensor_board.h"

#include "sim/model.h"

#include <algorithm>
#include <string>

namespace vantrel::sim {

namespace {

// Readings of a switch: the hall sensor reads around 1800-2200 at rest and rises by 1100-1400
// when the key is at the bottom; each reading jitters by a few counts.
constexpr std::uint32_t kRestBase = 1800;
constexpr std::uint32_t kRestSpread = 400;
constexpr std::uint32_t kSwingBase = 1100;
constexpr std::uint32_t kSwingSpread = 300;
constexpr int kNoise = 3; // readings jitter by -3..+3

// A press: four steps down to the bottom, one step held there, three steps back up.
constexpr int kStepsDown = 4;
constexpr int kPressSteps = 8;
constexpr int kFingerCount = 2;
// The second finger starts half a press after the first, so presses overlap.
constexpr int kSecondFingerDelay = kPressSteps / 2;

std::uint32_t seedOf(const std::string& text) {
    std::uint32_t hash = 2166136261U; // FNV-1a
    for (char c : text) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619U;
    }
    // The generator would return 0 forever from a zero state, so a zero hash is replaced.
    return hash == 0 ? 1 : hash;
}

} // namespace

// m_random is initialised from m_seed, so m_seed must stay declared before it in the class.
SensorBoard::SensorBoard(const Model& model)
    : m_layout(&layoutOf(model)), m_factoryUncalibrated(model.keys.uncalibratedKeys),
      m_seed(seedOf(model.name)), m_random(m_seed) {
    for (int row = 0; row < kKeyGridRows; ++row)
        for (int col = 0; col < kKeyGridColumns; ++col) {
            if (!m_layout->isSwitch(row, col))
                continue;
            m_switches.emplace_back(row, col);
            // Gives a rest reading of 1800 to 2199, and the next line a swing of 1100 to 1399.
            // Positions without a switch are skipped and keep 0 in both.
            m_rest[row][col] = static_cast<std::uint16_t>(kRestBase + random() % kRestSpread);
            m_swing[row][col] = static_cast<std::uint16_t>(kSwingBase + random() % kSwingSpread);
        }
    resetCalibration();
}

std::uint32_t SensorBoard::random() {
    // xorshift32
    m_random ^= m_random << 13;
    m_random ^= m_random >> 17;
    m_random ^= m_random << 5;
    return m_random;
}

void SensorBoard::open() {
    m_calibrating = true;
    ++m_run;
    rest();
    shuffleOrder();
    // Fresh presses have position -1, so no key from an earlier run counts as taken when the first
    // keys are chosen.
    m_fingers.assign(kFingerCount, Press{});
    for (int i = 0; i < kFingerCount; ++i) {
        startNextPress(m_fingers[i]);
        // Must follow startNextPress, which sets the tick to 0. The second finger starts at -4 and
        // so stays still for four steps.
        m_fingers[i].tick = -i * kSecondFingerDelay;
    }
}

void SensorBoard::close() {
    m_calibrating = false;
    ++m_run;
    m_fingers.clear();
    for (auto& row : m_status)
        std::replace(row.begin(), row.end(), kNewlyCalibrated, kCalibrated);
    rest();
}

void SensorBoard::resetCalibration() {
    m_calibrating = false;
    ++m_run;
    m_fingers.clear();
    for (auto& row : m_status)
        row.fill(kCalibrated);
    // Runs after the fill above, so only the listed keys end up uncalibrated. The at() calls throw
    // if a model lists a position outside the grid.
    for (const auto& [row, col] : m_factoryUncalibrated)
        m_status.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col)) =
            kUncalibrated;
    rest();
}

void SensorBoard::step() {
    if (!m_calibrating)
        return;
    for (Press& press : m_fingers) {
        if (press.tick >= 0) {
            // Ticks 0 to 7 give depths 1, 2, 3, 4, 4, 3, 2, 1 in quarters of the full travel; at
            // tick 2 the key is at 4000 * 3 / 4 = 3000 micrometres.
            const int depth = press.tick < kStepsDown
                                  ? press.tick + 1
                                  : std::min(kStepsDown, kPressSteps - press.tick);
            setTravel(press.row, press.col,
                      static_cast<std::uint16_t>(kFullTravelUm * depth / kStepsDown));
        }
        if (++press.tick == kPressSteps) {
            // The old key must be released before the finger moves on, or it would keep its last
            // travel for the rest of the run.
            setTravel(press.row, press.col, 0);
            startNextPress(press);
        }
    }
    // Runs after both fingers have moved, so readings match the travel of this step. With rest
    // 2000, swing 1200 and travel 3000 the reading is 2000 + 900, give or take the noise.
    // Multiplying before dividing keeps the fraction from being lost.
    for (const auto& [row, col] : m_switches) {
        const int noise = static_cast<int>(random() % (2 * kNoise + 1)) - kNoise;
        const int reading =
            m_rest[row][col] + m_swing[row][col] * m_travel[row][col] / kFullTravelUm + noise;
        m_adc[row][col] = static_cast<std::uint16_t>(std::max(0, reading));
    }
}

// A Fisher-Yates shuffle: each key appears once per round, and the order always starts again from
// grid order.
void SensorBoard::shuffleOrder() {
    m_order = m_switches;
    for (std::size_t i = m_order.size(); i > 1; --i)
        std::swap(m_order[i - 1], m_order[random() % i]);
    m_next = 0;
}

// Takes the next key of the order and reshuffles when the order is used up. The number of attempts
// is limited because with a single switch the second finger would find it taken every time; it
// then keeps its old position.
void SensorBoard::startNextPress(Press& press) {
    press.tick = 0;
    if (m_order.empty())
        return;
    // Never the key another finger is on.
    for (std::size_t attempts = 0; attempts <= m_order.size(); ++attempts) {
        if (m_next >= m_order.size())
            shuffleOrder();
        const auto [row, col] = m_order[m_next++];
        const bool taken = std::any_of(m_fingers.begin(), m_fingers.end(), [&](const Press& p) {
            return &p != &press && p.row == row && p.col == col;
        });
        if (!taken) {
            press.row = row;
            press.col = col;
            return;
        }
    }
}

// Clears travel and noise but leaves the calibration statuses as they are.
void SensorBoard::rest() {
    for (auto& row : m_travel)
        row.fill(0);
    m_adc = m_rest;
}

void SensorBoard::setTravel(int row, int col, std::uint16_t travelUm) {
    // A finger that never got a key still has position -1 and must not index the grid.
    if (row < 0 || col < 0)
        return;
    m_travel[row][col] = travelUm;
    // Applies whatever the status was before, so a key that was already calibrated is also
    // reported as newly calibrated until the run is closed.
    if (travelUm >= kFullTravelUm)
        m_status[row][col] = kNewlyCalibrated;
}

} // namespace vantrel::sim
