// Voice mode of the stops report: each stop's voice record in full.
#include "model/model.hpp"
#include "report/labels.hpp"
#include "report/report.hpp"

#include <cstdio>

namespace organdump {

void print_voice_entry(const model_image& model, const section_name_table& names, int k, int s) {
    const std::size_t record = layout::voice_area_offset +
                               static_cast<std::size_t>(k) * 32 * layout::voice_record_size +
                               static_cast<std::size_t>(s) * layout::voice_record_size;
    std::printf("%02d- ", s + 1);
    const int id_num = read_le<std::int8_t>(model, record + 4);
    if (id_num == -1) {
        std::printf("EMPTY VOICE\n");
        return;
    }
    std::printf("ID_NUM SWL_KEYB REV_TYPE CANC_TYPE APPEL_TYPE\n");
    std::printf("    %6d %8s %8s %9s %10s\n", id_num,
                section_label(names, read_le<std::int8_t>(model, record + 5)).text,
                label(rev_type_names, read_le<std::int8_t>(model, record + 7)).text,
                label(canc_type_names, read_le<std::int8_t>(model, record + 8)).text,
                label(appel_type_names, read_le<std::int8_t>(model, record + 9)).text);
}

} // namespace organdump
