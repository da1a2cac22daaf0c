// Label tables and the small formatting rules the report sections share.
#pragma once

#include "model/keyboards.hpp"

#include <cstddef>

namespace organdump {

// A constant table of labels; the label of value v is entry v - first.
struct label_table {
    const char* const* entries;
    int count;
    int first;
};

template <std::size_t N>
constexpr label_table make_table(const char* const (&entries)[N], int first = 0) {
    return {entries, static_cast<int>(N), first};
}

// A short text held by value, so that a label made up on the spot (for a
// value outside its table) can be printed with the same %s as a table entry.
struct shown_text {
    char text[64];
};

// The table entry for v, or, for a value the table does not hold, the
// out-of-table form: "?" and the value in square brackets ("[?12]", "[?-3]"),
// so that a damaged or newer model stays visible and the value cannot run
// into the digits or quotes around it. Never reads outside the table.
shown_text label(const label_table& table, int v);

// The section name for a keyboard number held in the model, or the
// out-of-table form of the number ("[?8]") when it names no section.
shown_text section_label(const section_name_table& names, int keyboard);

// "ON" for non-zero, "off" for zero.
const char* on_off_text(int v);

// Note name and octave of a note number, printed by a "%s%d" pair: 60 is C_
// and 4. The octave quotient is truncated toward zero; a negative pitch class
// has no name and shows in the out-of-table form of the pitch class, like any
// value outside note_names: note -1 is "[?-1]" and -1.
struct note_parts {
    shown_text name;
    int octave;
};
note_parts note_text(int n);

// ---- Tables ---------------------------------------------------------------
inline constexpr const char* note_name_entries[] = {"C_", "C#", "D_", "D#", "E_", "F_",
                                                    "F#", "G_", "G#", "A_", "A#", "B_"};
inline constexpr label_table note_names = make_table(note_name_entries);

inline constexpr const char* temperament_name_entries[] = {
    "EQUAL",           "KIRNBERGER II",     "WERCKMEISTER III",
    "PYTHAGOREAN",     "MEANTONE 3#",       "VALLOTTI",
    "CHAUMONT",        "KELLNER 1975",      "KIRNBERGER III",
    "WERCKMEISTER IV", "WERCKMEISTER V",    "SILBERMANN",
    "MEANTONE 3b",     "MEANTONE PUREm3rd", "ZARLINO",
    "SAUVER 1",        "SAUVER 2",          "BARCA",
    "NEIDHARDT II",    "CUSTOM 1",          "CUSTOM 2",
    "CUSTOM 3",        "CUSTOM 4"};
inline constexpr label_table temperament_names = make_table(temperament_name_entries);

inline constexpr const char* windmodel_name_entries[] = {
    "STANDARD", "BAROQUE SMALL", "BAROQUE LARGE", "ROMANTIC", "GENTLY FLEXIBLE"};
inline constexpr label_table windmodel_names = make_table(windmodel_name_entries);

inline constexpr const char* dyn_curve_name_entries[] = {"SOFT", "NORM", "HARD", "FIX"};
inline constexpr label_table dyn_curve_names = make_table(dyn_curve_name_entries, -3);

inline constexpr const char* short_octave_name_entries[] = {"OFF", "ON"};
inline constexpr label_table short_octave_names = make_table(short_octave_name_entries);

inline constexpr const char* keyb_map_name_entries[] = {"CDE",  "OFF",  "GT/PD",  "SWELL", "CHOIR",
                                                        "SOLO", "ECHO", "EXTRA1", "EXTRA2"};
inline constexpr label_table keyb_map_names = make_table(keyb_map_name_entries, -2);

inline constexpr const char* swellbox_steps_name_entries[] = {"4", "8", "16", "FULL"};
inline constexpr label_table swellbox_steps_names = make_table(swellbox_steps_name_entries);

inline constexpr const char* swellbox_range_name_entries[] = {"NONE", "6",  "12",
                                                              "18",   "24", "FULL"};
inline constexpr label_table swellbox_range_names = make_table(swellbox_range_name_entries);

inline constexpr const char* organ_solo_name_entries[] = {"AUTO", "SUB", "UNISON", "SUPER"};
inline constexpr label_table organ_solo_names = make_table(organ_solo_name_entries);

inline constexpr const char* pot_link_name_entries[] = {"INTERNAL", "BOTH", "EXTERNAL", "NONE"};
inline constexpr label_table pot_link_names = make_table(pot_link_name_entries);

inline constexpr const char* ampl_switch_mode_name_entries[] = {
    "AMPL_SWITCH_MODE_NOSWITCHES",
    "AMPL_SWITCH_MODE_1SW_INT_ALWAYSON",
    "AMPL_SWITCH_MODE_1SW_INT_LINKED",
    "AMPL_SWITCH_MODE_1SW_INT_REVERSELINKED",
    "AMPL_SWITCH_MODE_2SW_INT_EXT",
    "AMPL_SWITCH_MODE_2SW_MAIN_ANTIPH_INT_ALWAYSON",
    "AMPL_SWITCH_MODE_2SW_MAIN_ANTIPH_INT_WITH_MAIN_ON",
    "AMPL_SWITCH_MODE_2SW_MAIN_ANTIPH_INT_WITH_MAIN_OFF",
    "AMPL_SWITCH_MODE_2SW_MAIN_ANTIPH_INT_WITH_ANTIPH_ON",
    "AMPL_SWITCH_MODE_2SW_MAIN_ANTIPH_INT_WITH_ANTIPH_OFF"};
inline constexpr label_table ampl_switch_mode_names = make_table(ampl_switch_mode_name_entries);

inline constexpr const char* general_insert_name_entries[] = {"  NONE", "  LEFT", " RIGHT",
                                                              "  BOTH"};
inline constexpr label_table general_insert_names = make_table(general_insert_name_entries);

inline constexpr const char* coupler_mode_name_entries[] = {"OFF", "STD", "ALL"};
inline constexpr label_table coupler_mode_names = make_table(coupler_mode_name_entries);

inline constexpr const char* main_page_name_entries[] = {"TEMPERAMENT", "PITCH", "TRANSPOSE",
                                                         "REVERB"};
inline constexpr label_table main_page_names = make_table(main_page_name_entries);

inline constexpr const char* rev_type_name_entries[] = {"NORMAL", "FLUTE 32", "REED 32", "TYPE 3",
                                                        "TYPE 4"};
inline constexpr label_table rev_type_names = make_table(rev_type_name_entries);

inline constexpr const char* pipes_conf_name_entries[] = {"NO VPI", "PIPES ON", "DIGITAL ON",
                                                          "PIPES & DIGITAL ON", "OFF"};
inline constexpr label_table pipes_conf_names = make_table(pipes_conf_name_entries);

inline constexpr const char* keyboard_type_name_entries[] = {"HARDWARE DETECTED", "WOOD", "PLASTIC",
                                                             "AWK"};
inline constexpr label_table keyboard_type_names = make_table(keyboard_type_name_entries);

inline constexpr const char* appel_type_name_entries[] = {"TYPE 1", "TYPE 2", "TYPE 3", "TYPE 4",
                                                          "NONE"};
inline constexpr label_table appel_type_names = make_table(appel_type_name_entries);

inline constexpr const char* canc_type_name_entries[] = {"REED", "MIXTURE", "TYPE 3", "TYPE 4",
                                                         "NONE"};
inline constexpr label_table canc_type_names = make_table(canc_type_name_entries);

inline constexpr const char* cp_pol_name_entries[] = {"ALL", "INTRA", "NONE"};
inline constexpr label_table cp_pol_names = make_table(cp_pol_name_entries);

inline constexpr const char* airp_type_name_entries[] = {"ORIG", "-3", "-2", "-1",
                                                         "OFF",  "+1", "+2", "+3"};
inline constexpr label_table airp_type_names = make_table(airp_type_name_entries);

inline constexpr const char* cel_type_name_entries[] = {"ORIG", "-A", "+A", "-B", "+B", "-C", "+C"};
inline constexpr label_table cel_type_names = make_table(cel_type_name_entries);

inline constexpr const char* int_pan_name_entries[] = {
    "CC",          "CC_REV", "LEFT_WING", "RIGHT_WING", "CUSP",   "DOUBLE_CUSP",
    "DOUBLE_WING", "LEFT",   "RIGHT",     "CENTER",     "ALLSPK", "OFF"};
inline constexpr label_table int_pan_names = make_table(int_pan_name_entries);

inline constexpr const char* ext_pan_name_entries[] = {
    "CC",          "CC_REV",      "LEFT_WING", "RIGHT_WING", "CUSP",
    "DOUBLE_CUSP", "DOUBLE_WING", "ALLSPK",    "MONO",       "OFF"};
inline constexpr label_table ext_pan_names = make_table(ext_pan_name_entries);

inline constexpr const char* piston_combine_name_entries[] = {"off", "KB->PD", "PD->KB", "KB+PD"};
inline constexpr label_table piston_combine_names = make_table(piston_combine_name_entries);

} // namespace organdump
