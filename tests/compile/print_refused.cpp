// Formats and arguments out::print must refuse when the tool is compiled;
// the build of the tests compiles this file once per case (and once with
// none, which must compile).
#include "output/labels.hpp"
#include "output/print.hpp"

#include <string>

namespace organdump {

void refused() {
#if defined(REFUSE_conversion)
    out::print<"%5s\n">("a width not in use");
#elif defined(REFUSE_long_argument)
    out::print<"%d\n">(1L);
#elif defined(REFUSE_text_argument)
    out::print<"%s\n">(std::string("not a C string"));
#elif defined(REFUSE_number_as_text)
    out::print<"%d\n">("text");
#elif defined(REFUSE_argument_count)
    out::print<"%d %d\n">(1);
#elif defined(REFUSE_open_conversion)
    out::print<"100 %">();
#elif defined(REFUSE_counted_as_number)
    out::print<"%d\n">(out::counted_text{"text", 4});
#elif defined(REFUSE_counted_with_precision)
    out::print<"%.*s\n">(2, out::counted_text{"text", 4});
#elif defined(REFUSE_label_record)
    out::print<"%s\n">(label(note_names, 0));
#else
    out::print<"%5d %s %.*s %6s\n">(1, "text", 2, "text", out::counted_text{"text", 4});
#endif
}

} // namespace organdump
