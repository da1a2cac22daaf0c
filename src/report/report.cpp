#include "report/report.hpp"

namespace organdump {

void print_report(const report_input& in) {
    print_header_and_scope(in.model);
    print_stops_report(in);
}

} // namespace organdump
