#include "timbre_map/stop_table.hpp"

namespace organdump {

void clear_stop_table(stop_table& table) {
    for (auto& section : table) {
        for (auto& entry : section) {
            entry = stop_entry{};
        }
    }
}

void free_stop_table(stop_table& table, int sections) {
    for (int s = 0; s < sections && s < stop_table_sections; ++s) {
        for (auto& entry : table[static_cast<std::size_t>(s)]) {
            entry.alternatives.reset();
        }
    }
}

} // namespace organdump
