// Field names and properties that must not compile: a field is reached
// from its descriptor, so a misspelt name, a descriptor the catalogue does
// not list, or a rule asked of a field whose row declares another kind is
// refused when the tool is compiled. The build of the tests compiles this
// file once per case (and once with none, which must compile).
#include "model/settings.hpp"

namespace organdump {

int refused() {
#if defined(REFUSE_misspelt_name)
    return static_cast<int>(layout::entry_of<layout::organ_solo_notes>().offset);
#elif defined(REFUSE_not_a_catalogue_field)
    return static_cast<int>(layout::entry_of<layout::voice_area>().offset);
#elif defined(REFUSE_choice_of_a_quantity)
    return choice_of<layout::thumb_pistons_delay>(1)[0];
#elif defined(REFUSE_note_of_a_keyboard)
    return note_number_of<layout::voice::swl_keyb>(1);
#else
    return static_cast<int>(layout::entry_of<layout::organ_solo_note>().offset) +
           choice_of<layout::trem_shape>(1)[0] + quantity_of<layout::thumb_pistons_delay>(25) +
           note_number_of<layout::voice::note_range_from>(30) +
           section_of<layout::voice::swl_keyb>(1);
#endif
}

} // namespace organdump
