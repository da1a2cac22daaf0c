// Header line and scope flags.
#include "model/decode.hpp"
#include "model/model.hpp"
#include "output/print.hpp"
#include "output/shown_text.hpp"
#include "report/report.hpp"

namespace organdump {

void print_header_and_scope(const model_image& model, bool terminal) {
    auto name = model_text(model, layout::model_name);
    auto subname = model_text(model, layout::model_subname);
    // Declared outside the branch because the views may point into these buffers until the print
    // below. Each byte can grow to four, plus the terminating zero, so a width of 16 would need
    // 65.
    char name_shown[shown_capacity(layout::model_name.width)];
    char subname_shown[shown_capacity(layout::model_subname.width)];
    if (terminal) {
        // The old view is read in full before the assignment repoints it at the escaped copy.
        name = {name_shown, write_shown(name, name_shown)};
        subname = {subname_shown, write_shown(subname, subname_shown)};
    }
    const unsigned version = model_version(model);
    out::print<"%.*s\t%.*s\t(version %d)\n\n">(static_cast<int>(name.size()), name.data(),
                                               static_cast<int>(subname.size()), subname.data(),
                                               static_cast<int>(version));

    out::print<"--- SCOPE ---\n">();
    for (const scope_flag& flag : scope_flags) {
        // Both markers are four characters wide, so the flag names line up.
        out::print<"%s %s\n">(scope_flag_set(model, flag) ? "*** " : "    ", flag.name);
    }
    out::print<"-------------\n\n">();
}

} // namespace organdump
