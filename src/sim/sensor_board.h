#pragma once

// The analog switches under the keys: raw sensor readings, travel and calibration status per
// grid position, and the motion of keys being pressed while calibration runs. Deterministic: the
// same model always produces the same readings in the same order.

#include "sim/layouts.h"
#include "sim/profile_store.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace vantrel::sim {

struct Model;

// Calibration statuses as the keyboard reports them.
inline constexpr int kUncalibrated = 0;
inline constexpr int kCalibrated = 1;
inline constexpr int kNewlyCalibrated = 2;

class SensorBoard {
public:
    // Full travel of the fitted switches, in micrometres.
    static constexpr std::uint16_t kFullTravelUm = 4000;
    // How often a running calibration moves the keys, in milliseconds.
    static constexpr std::int64_t kStepMs = 20;

    explicit SensorBoard(const Model& model);

    int status(int row, int col) const { return m_status[row][col]; }
    std::uint16_t adc(int row, int col) const { return m_adc[row][col]; }
    std::uint16_t travel(int row, int col) const { return m_travel[row][col]; }

    bool calibrating() const { return m_calibrating; }
    // Counts calibration runs, so that the timer of an ended run can tell it is stale.
    int run() const { return m_run; }
    void open();
    // Ends a run: keys come to rest and newly calibrated keys become calibrated.
    void close();
    // One step of a running calibration: pressed keys move, keys that reach the bottom become
    // newly calibrated, every reading gets a little noise.
    void step();
    // Statuses as the keyboard left the factory; ends a running calibration.
    void resetCalibration();

private:
    struct Press {
        int row = -1;
        int col = -1;
        int tick = 0;
    };

    std::uint32_t random();
    void shuffleOrder();
    void startNextPress(Press& press);
    void rest();
    void setTravel(int row, int col, std::uint16_t travelUm);

    const Layout* m_layout;
    std::vector<std::pair<int, int>> m_factoryUncalibrated;
    std::vector<std::pair<int, int>> m_switches; // positions with a sensed switch, grid order
    std::uint32_t m_seed;
    std::uint32_t m_random;

    PerKey<int> m_status{};
    PerKey<std::uint16_t> m_rest{};  // reading of the key at rest
    PerKey<std::uint16_t> m_swing{}; // reading change from rest to bottom
    PerKey<std::uint16_t> m_adc{};
    PerKey<std::uint16_t> m_travel{};

    bool m_calibrating = false;
    int m_run = 0;
    std::vector<std::pair<int, int>> m_order; // the keys the user presses next
    std::size_t m_next = 0;
    std::vector<Press> m_fingers;
};

} // namespace vantrel::sim
