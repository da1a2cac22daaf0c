// The stops report: one section per requested keyboard, listing the stop
// table when a timbre map was read, dumping the voice records otherwise.
#include "output/print.hpp"
#include "report/report.hpp"
#include "output/shown_text.hpp"

namespace organdump {
namespace {

void print_stop_list_entry(const stop_entry& e, int n, bool terminal) {
    char shown[shown_capacity(sizeof e.short_name - 1)];
    const char* name = e.short_name;
    if (terminal) {
        write_shown(name, shown);
        name = shown;
    }
    if (e.alt_count != 0) {
        out::print<"%02d- \"%s\" has %d alternative voices\n">(n, name, e.alt_count);
    } else if (e.editor_idx != 0) {
        out::print<"%02d- \"%s\" is a BORROWED voice\n">(n, name);
    }
}

} // namespace

void print_stops_report(const report_input& in) {
    for (int k = 0; k < in.keyb_number && k < stop_table_sections; ++k) {
        out::print<"\n----- DUMPING %s STOPS -----\n">(in.section_names[k]);
        for (int s = 0; s < stop_table_stops; ++s) {
            if (in.map_open) {
                print_stop_list_entry(in.stops[k][s], s + 1, in.terminal);
            } else {
                print_voice_entry(in.model, in.section_names, k, s);
            }
        }
    }
}

} // namespace organdump
