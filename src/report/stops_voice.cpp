// Voice mode of the stops report: each stop's voice record in full.
#include "model/settings.hpp"
#include "model/voice.hpp"
#include "output/labels.hpp"
#include "output/print.hpp"
#include "report/report.hpp"

namespace organdump {
namespace {

// Prints only the first half of the record, the fields ending in _0, with program 0. The second
// program and the _1 values are not shown for a single voice.
void print_single_voice(const decoded_stop& d) {
    const voice_record& v = d.record;
    out::print<"SINGLE ORCH VOICE, PG = %02X\n">(d.program[0]);
    out::print<"VOL BRI OCT SUS PAN\n%3d %3d %3d %3d %3d\n">(v.vol_0, v.bri_0, v.oct_0, v.sus_0,
                                                             v.pan_0);
}

// A layer and a split voice print the same ten values; a split adds its
// split note, used as stored, under the header's SPLIT.
void print_dual_voice(const decoded_stop& d, bool split) {
    const voice_record& v = d.record;
    out::print<"%s ORCH VOICE, PG = %02X %02X\n">(split ? "SPLIT" : "LAYER", d.program[0],
                                                  d.program[1]);
    // The heading and the value line are both left open, so that a split can add its last column
    // to each before the line end. The two tests of split must agree, or heading and values would
    // differ in length.
    out::print<"VOL_0 VOL_1 BRI_0 BRI_1 OCT_0 OCT_1 SUS_0 SUS_1 PAN_0 PAN_1">();
    if (split) {
        out::print<" SPLIT\n">();
    } else {
        out::print<"\n">();
    }
    out::print<"%5d %5d %5d %5d %5d %5d %5d %5d %5d %5d">(
        v.vol_0, v.vol_1, v.bri_0, v.bri_1, v.oct_0, v.oct_1, v.sus_0, v.sus_1, v.pan_0, v.pan_1);
    if (split) {
        // The stored note becomes a name and an octave number. The name's width of 6 matches the
        // space and five letters of the SPLIT heading, so the octave stands just past it.
        const note_parts note = note_text(note_number_of<layout::voice::split_note>(v.split_note));
        out::print<"%6s%d">(note.name.text, note.octave);
    }
    out::print<"\n">();
}

// The panning of a stop on external output o: the POLY form, OFF, or a
// panning that ext_pan_names names, from one output to another.
void print_ext_pan(const stop_panning& p, int o) {
    const auto e = static_cast<std::size_t>(o);
    const int t = p.ext_pan[e];
    const int from = p.ext_pan_from[e];
    const int to = p.ext_pan_to[e];
    // The three raw values are judged together, and the kind chooses the wording. For POLY the
    // speaker count and first speaker come from the result; the named form prints the raw type's
    // label, from and to.
    const ext_panning pan = ext_panning_of(t, from, to);
    switch (pan.kind) {
    case ext_pan_kind::poly:
        // The three forms fill the same 30 columns as a space and the EXT_PAN heading: here 14
        // spaces, 5 for POLY and its space, one digit, 8 for the SPK text and 2 digits. Keep that
        // sum when rewording one, or what follows shifts.
        out::print<"              POLY %d on SPK %02d">(pan.speakers, pan.first_speaker);
        break;
    case ext_pan_kind::off:
        out::print<"                           OFF">();
        break;
    case ext_pan_kind::named:
        out::print<" %15s from %02d to %02d">(label_of<layout::ext_pan>(t).text, from, to);
        break;
    }
}

// Each line goes out in as few print calls as its optional parts allow:
// adjacent formats are joined into one call, piece by piece.
void print_pm_voice(const decoded_stop& d, int s) {
    const voice_record& v = d.record;
    out::print<"PM VOICE, signature %d\n"
               "CP_POL NOTE_RANGE TREM_IDX TREM_SENS SWL_RANGE ENS_RESC ENS_LINK AIRP_TYPE "
               "___VOLUMES___ ___ATTACKS___ ___CHARACTERS___ ____NOISES___ AEOLIAN CEL_TYPE "
               "CEL_DEPTH HARMNOISE RELDETUNE FREQSKEW MIXBRILL RANKS_SWIRL __INT_PAN__ "
               "__________EXT_PAN_1__________ __________EXT_PAN_2__________\n">(v.signature);

    const note_parts range_from = note_text(d.note_range_from);
    const note_parts range_to = note_text(d.note_range_to);
    const note_parts swl_from = note_text(d.swl_range_from);
    const note_parts swl_to = note_text(d.swl_range_to);
    out::print<"%6s"
               "   %s%d--%s%d"
               " %8d %9d  %s%d--%s%d"
               " %8d">(label_of<layout::voice::cp_pol>(v.cp_pol).text, range_from.name.text,
                       range_from.octave, range_to.name.text, range_to.octave, v.trem_idx,
                       v.trem_sens, swl_from.name.text, swl_from.octave, swl_to.name.text,
                       swl_to.octave, v.ens_resc);
    // ens_link counts stops from 0 like s, while the report numbers them from 1. In the stop
    // headed 05, s is 4, so a link of 4 shows as SELF and a link of 2 shows as 2, though that stop
    // is headed 03. Both forms take 9 columns.
    if (v.ens_link == s) {
        out::print<"     SELF">();
    } else {
        out::print<" %8d">(v.ens_link);
    }
    out::print<" %9s"
               " %3d  %3d  %3d"
               " %3d  %3d  %3d"
               " %4d  %4d  %4d"
               " %3d  %3d  %3d"
               " %7d %8s"
               " %9d %9d %9d %8d %8d %11d"
               " %11s">(label_of<layout::voice::airp_type>(v.airp_type).text, v.volumes[0],
                        v.volumes[1], v.volumes[2], v.attacks[0], v.attacks[1], v.attacks[2],
                        v.characters[0], v.characters[1], v.characters[2], v.noises[0], v.noises[1],
                        v.noises[2], v.aeolian, label_of<layout::voice::cel_type>(v.cel_type).text,
                        v.cel_depth, v.harmnoise, v.reldetune, v.freqskew, v.mixbrill,
                        v.ranks_swirl, label_of<layout::int_pan>(d.panning.int_pan).text);
    // Element 0 goes under EXT_PAN_1 and element 1 under EXT_PAN_2. Neither call ends the line, so
    // the newline comes after both.
    print_ext_pan(d.panning, 0);
    print_ext_pan(d.panning, 1);
    out::print<"\n">();
}

} // namespace

void print_voice_entry(const model_image& model, const section_name_table& names, int k, int s) {
    const decoded_stop d = decode_stop(model, k, s);
    const voice_record& v = d.record;
    const voice_class kind = d.kind;
    // An empty stop is settled first, before the common lines, so no field of its record is
    // printed.
    if (kind == voice_class::empty) {
        out::print<"%02d- "
                   "EMPTY VOICE\n">(s + 1);
        return;
    }
    out::print<"%02d- "
               "ID_NUM SWL_KEYB REV_TYPE CANC_TYPE APPEL_TYPE\n"
               "    %6d %8s %8s %9s %10s\n">(
        s + 1, v.id_num, section_label(names, section_of<layout::voice::swl_keyb>(v.swl_keyb)).text,
        label_of<layout::voice::rev_type>(v.rev_type).text,
        label_of<layout::voice::canc_type>(v.canc_type).text,
        label_of<layout::voice::appel_type>(v.appel_type).text);
    // There is no default: a new voice class without a case here would print the common lines and
    // nothing more. The empty case is not reached, because that kind has returned above.
    switch (kind) {
    case voice_class::pm:
        print_pm_voice(d, s);
        break;
    case voice_class::single:
        print_single_voice(d);
        break;
    case voice_class::layer:
        print_dual_voice(d, false);
        break;
    case voice_class::split:
        print_dual_voice(d, true);
        break;
    case voice_class::empty:
        break;
    }
}

} // namespace organdump
