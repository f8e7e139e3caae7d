#pragma once

// The fields one travel write changes; the others keep the key's current values.

#include "protocol/performance_records.h"

#include <optional>
#include <utility>
#include <vector>

namespace vantrel {

struct TravelChange {
    std::optional<int> mode;
    // Travels in millimetres, by the record field they replace.
    std::vector<std::pair<double TravelRecord::*, double>> travels;
    std::optional<int> axis;

    bool empty() const { return !mode && travels.empty() && !axis; }
    void applyTo(TravelRecord& record) const {
        if (mode)
            record.mode = *mode;
        for (const auto& [member, value] : travels)
            record.*member = value;
        if (axis)
            record.axis = *axis;
    }
};

} // namespace vantrel
