// The label tables of the organ model: for each coded field, the stored
// values and the label each of them stands for. The report shows a value
// through its table, and the export gives the same label next to the
// number, so the two cannot drift apart. A table lists its values in
// increasing order without gaps (make_table proves it), so a label is found
// by position.
#pragma once

#include <cstddef>

namespace organdump {

// The length of a constant text, found when the tool is compiled.
consteval std::size_t constant_length(const char* text) {
    // Counts up to the terminating zero and leaves it out, so "EQUAL" gives 5. A null text can't
    // be read during constant evaluation, so it stops the build.
    std::size_t n = 0;
    while (text[n] != '\0') {
        ++n;
    }
    return n;
}

// One value of a coded field and its label, with the label's length,
// counted when the tool is compiled: a label is printed without being
// measured.
struct enum_entry {
    // The number as stored in the image. It may be negative, and it is not itself an index into
    // the table.
    int value;
    const char* text;
    std::size_t length;

    // Not explicit, so a table row can be written as a plain pair such as {0, "C_"}. Being
    // consteval, it accepts only constants, and the entry keeps the pointer to the text, not a
    // copy.
    consteval enum_entry(int v, const char* t) : value(v), text(t), length(constant_length(t)) {}
};

// A view of an entry array that it does not own: the array must outlive the table, which is why
// each one below is a named constant at namespace scope.
struct label_table {
    const char* name; // the table's own name, e.g. "temperament_names"
    const enum_entry* entries;
    int count;
    // Subtracted from a stored value to get its position, so a table may start anywhere:
    // dyn_curve_names starts at -3, main_page_names at 3.
    int first; // value of entries[0]
    // The field's other values are plain numbers, not faults (the report
    // shows them as numbers): true only for main_page_names.
    bool others_are_numbers;
};

// Takes the array by reference so that N is deduced and the table can point at the caller's array.
// N is at least 1, so entries[0] exists.
template <std::size_t N>
consteval label_table make_table(const char* name, const enum_entry (&entries)[N],
                                 bool others_are_numbers = false) {
    // Entry 0 sets the base and each later one must equal base + i. In keyb_map_names the base is
    // -2, so entry 3 must hold 1. A duplicate, a gap or a swapped pair fails here.
    for (std::size_t i = 1; i < N; ++i) {
        if (entries[i].value != entries[0].value + static_cast<int>(i)) {
            // Reaching a throw during constant evaluation is a compile error, so a bad table stops
            // the build and nothing is thrown at run time.
            throw "a label table lists its values in order, without gaps";
        }
    }
    return {name, entries, static_cast<int>(N), entries[0].value, others_are_numbers};
}

// The entry for v, or nullptr when the table holds none.
constexpr const enum_entry* find_entry(const label_table& table, long long v) {
    // Signed and wider than the stored integers, so a u32 value keeps its size and a value below
    // first gives a negative position instead of wrapping round.
    const long long position = v - table.first;
    // Rejects both sides before the array is touched. For main_page_names (first 3, count 4),
    // value 2 gives position -1 and value 7 gives 4; both return nullptr.
    if (position < 0 || position >= table.count) {
        return nullptr;
    }
    // Points into the table's own array, so the caller must not free it. With dyn_curve_names, -1
    // gives position 2, the entry "HARD".
    return &table.entries[position];
}

// The label of v, or nullptr when the table holds no entry for v.
// (By position, not through find_entry: GCC's undefined-behaviour checks
// make a comparison of an entry's address no constant expression, and the
// label tables are checked at compile time in such builds too.)
constexpr const char* find_label(const label_table& table, long long v) {
    const long long position = v - table.first;
    if (position < 0 || position >= table.count) {
        return nullptr;
    }
    return table.entries[position].text;
}

// Each label is two characters wide; the naturals are filled up with an underscore.
inline constexpr enum_entry note_name_entries[] = {{0, "C_"}, {1, "C#"}, {2, "D_"},  {3, "D#"},
                                                   {4, "E_"}, {5, "F_"}, {6, "F#"},  {7, "G_"},
                                                   {8, "G#"}, {9, "A_"}, {10, "A#"}, {11, "B_"}};
// The name is passed as separate text and make_table does not compare it with the variable, so a
// rename has to change both.
inline constexpr label_table note_names = make_table("note_names", note_name_entries);

inline constexpr enum_entry temperament_name_entries[] = {
    {0, "EQUAL"},           {1, "KIRNBERGER II"},      {2, "WERCKMEISTER III"},
    {3, "PYTHAGOREAN"},     {4, "MEANTONE 3#"},        {5, "VALLOTTI"},
    {6, "CHAUMONT"},        {7, "KELLNER 1975"},       {8, "KIRNBERGER III"},
    {9, "WERCKMEISTER IV"}, {10, "WERCKMEISTER V"},    {11, "SILBERMANN"},
    {12, "MEANTONE 3b"},    {13, "MEANTONE PUREm3rd"}, {14, "ZARLINO"},
    {15, "SAUVER 1"},       {16, "SAUVER 2"},          {17, "BARCA"},
    {18, "NEIDHARDT II"},   {19, "CUSTOM 1"},          {20, "CUSTOM 2"},
    {21, "CUSTOM 3"},       {22, "CUSTOM 4"}};
inline constexpr label_table temperament_names =
    make_table("temperament_names", temperament_name_entries);

inline constexpr enum_entry windmodel_name_entries[] = {{0, "STANDARD"},
                                                        {1, "BAROQUE SMALL"},
                                                        {2, "BAROQUE LARGE"},
                                                        {3, "ROMANTIC"},
                                                        {4, "GENTLY FLEXIBLE"}};
inline constexpr label_table windmodel_names =
    make_table("windmodel_names", windmodel_name_entries);

inline constexpr enum_entry dyn_curve_name_entries[] = {
    {-3, "SOFT"}, {-2, "NORM"}, {-1, "HARD"}, {0, "FIX"}};
inline constexpr label_table dyn_curve_names =
    make_table("dyn_curve_names", dyn_curve_name_entries);

inline constexpr enum_entry short_octave_name_entries[] = {{0, "OFF"}, {1, "ON"}};
inline constexpr label_table short_octave_names =
    make_table("short_octave_names", short_octave_name_entries);

// These values are not indexes into keyboard_names: SWELL is 1 here but at index 2 there, and 0 is
// one label for two sections.
inline constexpr enum_entry keyb_map_name_entries[] = {{-2, "CDE"},  {-1, "OFF"},   {0, "GT/PD"},
                                                       {1, "SWELL"}, {2, "CHOIR"},  {3, "SOLO"},
                                                       {4, "ECHO"},  {5, "EXTRA1"}, {6, "EXTRA2"}};
inline constexpr label_table keyb_map_names = make_table("keyb_map_names", keyb_map_name_entries);

inline constexpr enum_entry swellbox_steps_name_entries[] = {
    {0, "4"}, {1, "8"}, {2, "16"}, {3, "FULL"}};
inline constexpr label_table swellbox_steps_names =
    make_table("swellbox_steps_names", swellbox_steps_name_entries);

// The label is not the stored number: a stored 3 shows as "18".
inline constexpr enum_entry swellbox_range_name_entries[] = {{0, "NONE"}, {1, "6"},  {2, "12"},
                                                             {3, "18"},   {4, "24"}, {5, "FULL"}};
inline constexpr label_table swellbox_range_names =
    make_table("swellbox_range_names", swellbox_range_name_entries);

inline constexpr enum_entry organ_solo_name_entries[] = {
    {0, "AUTO"}, {1, "SUB"}, {2, "UNISON"}, {3, "SUPER"}};
inline constexpr label_table organ_solo_names =
    make_table("organ_solo_names", organ_solo_name_entries);

inline constexpr enum_entry pot_link_name_entries[] = {
    {0, "INTERNAL"}, {1, "BOTH"}, {2, "EXTERNAL"}, {3, "NONE"}};
inline constexpr label_table pot_link_names = make_table("pot_link_names", pot_link_name_entries);

inline constexpr enum_entry ampl_switch_mode_name_entries[] = {
    {0, "AMPL_SWITCH_MODE_NOSWITCHES"},
    {1, "AMPL_SWITCH_MODE_1SW_INT_ALWAYSON"},
    {2, "AMPL_SWITCH_MODE_1SW_INT_LINKED"},
    {3, "AMPL_SWITCH_MODE_1SW_INT_REVERSELINKED"},
    {4, "AMPL_SWITCH_MODE_2SW_INT_EXT"},
    {5, "AMPL_SWITCH_MODE_2SW_MAIN_ANTIPH_INT_ALWAYSON"},
    {6, "AMPL_SWITCH_MODE_2SW_MAIN_ANTIPH_INT_WITH_MAIN_ON"},
    {7, "AMPL_SWITCH_MODE_2SW_MAIN_ANTIPH_INT_WITH_MAIN_OFF"},
    {8, "AMPL_SWITCH_MODE_2SW_MAIN_ANTIPH_INT_WITH_ANTIPH_ON"},
    {9, "AMPL_SWITCH_MODE_2SW_MAIN_ANTIPH_INT_WITH_ANTIPH_OFF"}};
inline constexpr label_table ampl_switch_mode_names =
    make_table("ampl_switch_mode_names", ampl_switch_mode_name_entries);

// Leading spaces pad each label to six characters and count in its length, so trimming them would
// change the printed width.
inline constexpr enum_entry general_insert_name_entries[] = {
    {0, "  NONE"}, {1, "  LEFT"}, {2, " RIGHT"}, {3, "  BOTH"}};
inline constexpr label_table general_insert_names =
    make_table("general_insert_names", general_insert_name_entries);

inline constexpr enum_entry coupler_mode_name_entries[] = {{0, "OFF"}, {1, "STD"}, {2, "ALL"}};
inline constexpr label_table coupler_mode_names =
    make_table("coupler_mode_names", coupler_mode_name_entries);

inline constexpr enum_entry main_page_name_entries[] = {
    {3, "TEMPERAMENT"}, {4, "PITCH"}, {5, "TRANSPOSE"}, {6, "REVERB"}};
// The flag does not change the lookup: a value outside 3 to 6 still finds no entry, and the caller
// must read the flag to tell a plain number from a fault.
inline constexpr label_table main_page_names =
    make_table("main_page_names", main_page_name_entries, true);

inline constexpr enum_entry rev_type_name_entries[] = {
    {0, "NORMAL"}, {1, "FLUTE 32"}, {2, "REED 32"}, {3, "TYPE 3"}, {4, "TYPE 4"}};
inline constexpr label_table rev_type_names = make_table("rev_type_names", rev_type_name_entries);

inline constexpr enum_entry pipes_conf_name_entries[] = {
    {0, "NO VPI"}, {1, "PIPES ON"}, {2, "DIGITAL ON"}, {3, "PIPES & DIGITAL ON"}, {4, "OFF"}};
inline constexpr label_table pipes_conf_names =
    make_table("pipes_conf_names", pipes_conf_name_entries);

inline constexpr enum_entry keyboard_type_name_entries[] = {
    {0, "HARDWARE DETECTED"}, {1, "WOOD"}, {2, "PLASTIC"}, {3, "AWK"}};
inline constexpr label_table keyboard_type_names =
    make_table("keyboard_type_names", keyboard_type_name_entries);

inline constexpr enum_entry appel_type_name_entries[] = {
    {0, "TYPE 1"}, {1, "TYPE 2"}, {2, "TYPE 3"}, {3, "TYPE 4"}, {4, "NONE"}};
inline constexpr label_table appel_type_names =
    make_table("appel_type_names", appel_type_name_entries);

// NONE is stored as 4, so a zeroed field reads as REED, not as NONE.
inline constexpr enum_entry canc_type_name_entries[] = {
    {0, "REED"}, {1, "MIXTURE"}, {2, "TYPE 3"}, {3, "TYPE 4"}, {4, "NONE"}};
inline constexpr label_table canc_type_names =
    make_table("canc_type_names", canc_type_name_entries);

inline constexpr enum_entry cp_pol_name_entries[] = {{0, "ALL"}, {1, "INTRA"}, {2, "NONE"}};
inline constexpr label_table cp_pol_names = make_table("cp_pol_names", cp_pol_name_entries);

// The stored number is not the signed step in the label: OFF sits at 4 between "-1" and "+1", so a
// stored 5 shows as "+1".
inline constexpr enum_entry airp_type_name_entries[] = {
    {0, "ORIG"}, {1, "-3"}, {2, "-2"}, {3, "-1"}, {4, "OFF"}, {5, "+1"}, {6, "+2"}, {7, "+3"}};
inline constexpr label_table airp_type_names =
    make_table("airp_type_names", airp_type_name_entries);

// After ORIG, odd values carry the minus labels and even values the plus labels, so 3 is "-B" and
// 4 is "+B".
inline constexpr enum_entry cel_type_name_entries[] = {{0, "ORIG"}, {1, "-A"}, {2, "+A"}, {3, "-B"},
                                                       {4, "+B"},   {5, "-C"}, {6, "+C"}};
inline constexpr label_table cel_type_names = make_table("cel_type_names", cel_type_name_entries);

inline constexpr enum_entry int_pan_name_entries[] = {
    {0, "CC"},    {1, "CC_REV"},      {2, "LEFT_WING"},   {3, "RIGHT_WING"},
    {4, "CUSP"},  {5, "DOUBLE_CUSP"}, {6, "DOUBLE_WING"}, {7, "LEFT"},
    {8, "RIGHT"}, {9, "CENTER"},      {10, "ALLSPK"},     {11, "OFF"}};
inline constexpr label_table int_pan_names = make_table("int_pan_names", int_pan_name_entries);

// Matches int_pan_names for 0 to 6 only. From 7 on they differ (7 is LEFT there, ALLSPK here; OFF
// is 11 there, 9 here), so the two tables can't be swapped.
inline constexpr enum_entry ext_pan_name_entries[] = {
    {0, "CC"},          {1, "CC_REV"},      {2, "LEFT_WING"}, {3, "RIGHT_WING"}, {4, "CUSP"},
    {5, "DOUBLE_CUSP"}, {6, "DOUBLE_WING"}, {7, "ALLSPK"},    {8, "MONO"},       {9, "OFF"}};
inline constexpr label_table ext_pan_names = make_table("ext_pan_names", ext_pan_name_entries);

// The label for 0 is lower case, unlike the "OFF" of other tables, so a case-sensitive comparison
// of label texts would tell them apart.
inline constexpr enum_entry piston_combine_name_entries[] = {
    {0, "off"}, {1, "KB->PD"}, {2, "PD->KB"}, {3, "KB+PD"}};
inline constexpr label_table piston_combine_names =
    make_table("piston_combine_names", piston_combine_name_entries);

} // namespace organdump
