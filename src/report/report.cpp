/*
 * Runs the four section printers over one input; their call order is the order of the report.
 */
#include "report/report.hpp"

namespace organdump {

void print_report(const report_input& in) {
    print_header_and_scope(in.model, in.terminal);
    print_tuning_and_keyboards(in.model, in.keyb_number, in.keyb_phys_number, in.section_names);
    print_sound_console_report(in.model, in.keyb_number, in.section_names);
    print_stops_report(in);
}

} // namespace organdump
