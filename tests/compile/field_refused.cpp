// Field names and properties that must not compile: a field is reached
// from its descriptor, so a misspelt name, a descriptor the catalogue does
// not list, or a rule asked of a field whose row declares another kind is
// refused when the tool is compiled, and so is a label asked of a field
// whose row binds no label table, or of a voice field read from the model
// at its record-relative offset. The build of the tests compiles this
// file once per case (and once with none, which must compile).
#include "model/settings.hpp"
#include "output/labels.hpp"

namespace organdump {

int refused(const model_image& model) {
#if defined(REFUSE_misspelt_name)
    return static_cast<int>(layout::entry_of<layout::organ_solo_notes>().offset);
#elif defined(REFUSE_not_a_catalogue_field)
    return static_cast<int>(layout::entry_of<layout::voice_area>().offset);
#elif defined(REFUSE_choice_of_a_quantity)
    return choice_of<layout::thumb_pistons_delay>(1)[0];
#elif defined(REFUSE_note_of_a_keyboard)
    return note_number_of<layout::voice::swl_keyb>(1);
#elif defined(REFUSE_label_of_an_unlabelled_field)
    return static_cast<int>(label_of<layout::airpressure>(model).text.size);
#elif defined(REFUSE_label_of_an_unlabelled_voice_field)
    return static_cast<int>(label_of<layout::voice::aeolian>(1).text.size);
#elif defined(REFUSE_label_of_a_voice_field_in_the_model)
    return static_cast<int>(label_of<layout::voice::cp_pol>(model).text.size);
#else
    return static_cast<int>(label_of<layout::windmodel>(model).text.size +
                            label_of<layout::dyn_curve>(model, 2).text.size +
                            label_of<layout::voice::cp_pol>(1).text.size) +
           static_cast<int>(layout::entry_of<layout::organ_solo_note>().offset) +
           choice_of<layout::trem_shape>(1)[0] + quantity_of<layout::thumb_pistons_delay>(25) +
           note_number_of<layout::voice::note_range_from>(30) +
           section_of<layout::voice::swl_keyb>(1);
#endif
}

} // namespace organdump
