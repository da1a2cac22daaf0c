// The page's one style sheet and one script, and their SHA-256 digests for
// the Content-Security-Policy: the page allows exactly these two inline
// blocks and no other style, script or load of any kind. The script's
// digest is worked out at compile time (model/sha256.hpp); the style block
// is this sheet and the print margins that name the page's file, and its
// digest is worked out as the page is written. scripts/browser-test checks
// both against the blocks of written pages.
#pragma once

#include "model/sha256.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace organdump::html {

// Holds the constant text a page carries with it, and the compile-time base64 step that turns the
// script's digest into text. Sheet and script meet in the markup's class names and data
// attributes: a grid cell keeps its full text in a hidden .f element, which the script clones into
// #detail on screen and the sheet shows in place in print. Folding rows and sections needs no
// script, since :has() rules read the state of checkboxes. The digest covers every byte of
// page_script, so the page must carry that text unaltered, including the newline right after its
// opening delimiter.
inline constexpr const char* page_style = R"css(
:root{color-scheme:light dark;--bg:#fff;--ink:#111;--mute:#555;--line:#bbb;--panel:#fafafa;--mark:#ffec8a;--diff:#c00;--diffbg:#ffd6d6;
--empty:#f2f2f2;--pm:#cfe2ff;--single:#d3f2cc;--layer:#ffe3a8;--split:#f7cde6;--pos:#3a6fb0;--neg:#b0563a;--base:#fff4b3}
@media (prefers-color-scheme:dark){:root{--bg:#15171a;--ink:#eee;--mute:#b8b8b8;--line:#555;--panel:#202328;--mark:#6b5a00;--diff:#ff6b6b;--diffbg:#5a1f1f;
--empty:#24272b;--pm:#1f3b66;--single:#1f4a2a;--layer:#5a4510;--split:#5a2446;--pos:#6fa0e0;--neg:#e08a6f;--base:#3d3a1c}}
html{background:var(--bg)}
body{font:14px/1.35 system-ui,sans-serif;color:var(--ink);background:var(--bg);margin:1em 2em;overflow-wrap:anywhere}
h1{font-size:1.6em;margin:.2em 0}h2{font-size:1.2em;margin:1.2em 0 .4em;border-bottom:1px solid var(--line)}
.sub{font-size:.8em;color:var(--mute);margin-left:.5em}
table{border-collapse:collapse}th,td{padding:1px 4px;text-align:left;vertical-align:top}
.t td,.t th{border:1px solid var(--line);font-variant-numeric:tabular-nums}
section{max-width:100%;overflow-x:auto}#stops{overflow:visible}
.scroll,.gridbox,.chartbox{max-width:100%;overflow-x:auto}
.scope{columns:4 16em;list-style:none;padding:0;margin:0;font-family:monospace}
.scope .off{color:var(--mute)}
summary{cursor:pointer}
.legend span{display:inline-block;border:1px solid var(--mute);padding:0 6px;margin-right:6px}
.wrap{display:flex;flex-wrap:wrap;gap:1em;align-items:flex-start}
.gridbox{flex:0 1 auto}
.grid th{font-weight:600;font-size:.85em;white-space:nowrap}
.grid td.c{border:1px solid var(--mute);min-width:6em;max-width:9em;font-size:.8em;cursor:pointer}
.grid td.c:focus{outline:3px solid var(--ink);outline-offset:-2px}
.grid td.c.pinned{outline:3px dashed var(--ink);outline-offset:-2px}
.c.empty,.legend .empty{background:var(--empty);color:var(--mute)}
.c.pm,.legend .pm{background:var(--pm)}.c.single,.legend .single{background:var(--single)}
.c.layer,.legend .layer{background:var(--layer)}.c.split,.legend .split{background:var(--split)}
.grid .unused{border-style:dashed}
.fold:not(:has(.unfold-rows:checked)) tr.rest{display:none}
body:not(:has(.unfold-sections:checked)) tr.unused{display:none}
body:has(.unfold-sections:checked) tr.folded{display:none}
body:not(:has(.unfold-sections:checked)) .grid .unused{display:none}
.folds label{display:inline-block;margin-right:1.5em}
.c .k{float:right;font-size:.85em;color:var(--ink);margin-left:3px}
.c .f{display:none}
.c .bor{font-style:italic}
#detail{position:sticky;top:.5em;flex:1 1 22em;min-width:min(22em,100%);max-width:30em;border:1px solid var(--mute);padding:.4em .6em;background:var(--panel);font:12px/1.3 monospace;white-space:pre-wrap}
#detail .f{display:block}
[data-diff]{outline:3px solid var(--diff);outline-offset:-3px}
rect[data-diff]{stroke:var(--diff);stroke-width:3}
mark{background:var(--mark);color:var(--ink)}
mark[data-diff]{background:var(--diffbg);outline:none;text-decoration:underline}
td.c[data-diff]::before{content:"\2260 ";color:var(--diff);font-weight:700}
.c.prob::after{content:" !";color:var(--diff);font-weight:700}
.chartbg{fill:var(--bg)}
.bar.pos{fill:var(--pos)}.bar.neg{fill:var(--neg)}.sel .bar{stroke:var(--ink);stroke-width:1.5}
.basekey{fill:var(--base)}.axis{stroke:var(--mute)}.lbl{font:11px sans-serif;fill:var(--ink)}.val{font:9px sans-serif;fill:var(--ink)}
.heat td{min-width:2.6em;text-align:right}
.qn4,.qn3,.qp3,.qp4{color:#fff}.qn2,.qn1,.q0,.qp1,.qp2{color:#111}
.qn4{background:#2c5fa8}.qn3{background:#41699f}.qn2{background:#93b2dc}.qn1{background:#c9d8ee}
.q0{background:#fff}.qp1{background:#f4d2c6}.qp2{background:#e9a48c}.qp3{background:#b04a2a}.qp4{background:#a83a1c}
.scale span{display:inline-block;min-width:2.6em;text-align:center;border:1px solid var(--line)}
.vals{font-family:monospace}
#difference-lines,#difference-lines ul{list-style:none;margin:0;padding:0}#difference-lines ul{padding-left:2ch}
.cols{display:flex;flex-wrap:wrap;gap:0 2em;align-items:flex-start}.cols>section{flex:0 1 auto}
@media (max-width:600px){body{margin:.5em}}
@media print{@page{size:A4;margin:10mm 10mm 14mm}body{margin:0;font-size:9px;background:#fff;color:#000}
#detail,.folds,.legend{display:none}section{overflow:visible}
.wrap{display:block}.gridbox{overflow:visible;max-width:none}
.grid,.grid td.c{display:block}.grid thead,.grid th,.grid td.c.empty{display:none}
.grid{columns:3;column-gap:4mm}.grid tbody{display:flex;flex-direction:column}.grid tr{display:contents}
.grid td[data-section="1"]{order:1}.grid td[data-section="2"]{order:2}.grid td[data-section="3"]{order:3}
.grid td[data-section="4"]{order:4}.grid td[data-section="5"]{order:5}.grid td[data-section="6"]{order:6}
.grid td[data-section="7"]{order:7}
.grid td.c{min-width:0;max-width:none;font-size:8px;break-inside:avoid;border:1px solid #000;margin:0 0 1mm;background:none}
.c .k,.c .n{display:none}.c .f{display:block;white-space:pre-wrap;font:7.5px/1.2 monospace}
details>*{display:block}
[data-diff]{outline:2px solid #000}}
)css";

// The variable pin holds the one pinned cell or null, and while it is set, hover and focus leave
// #detail alone. Toggling the pinned cell frees it; toggling another moves the pin there. Arrow
// keys step one section or stop from the focused cell: Right in section 3, stop 5 looks for
// section 4, stop 5. At an edge no cell matches, so focus stays and the key keeps its normal
// scrolling. The unary plus matters, as dataset values are strings. #grid must already be parsed
// when this runs, because its cells are queried at once.
inline constexpr const char* page_script = R"js(
(function(){
var d=document.getElementById('detail'),g=document.getElementById('grid'),pin=null;
Array.prototype.forEach.call(g.querySelectorAll('td.c'),function(c){c.tabIndex=0;});
function cell(t){return t&&t.closest?t.closest('td.c'):null;}
function show(c){var f=c.querySelector('.f');if(f){d.replaceChildren(f.cloneNode(true));}}
function over(e){var c=cell(e.target);if(c&&!pin){show(c);}}
g.addEventListener('mouseover',over);
g.addEventListener('focusin',over);
function toggle(c){if(pin){pin.classList.remove('pinned');}
if(pin===c){pin=null;return;}pin=c;c.classList.add('pinned');show(c);}
g.addEventListener('click',function(e){var c=cell(e.target);if(c){toggle(c);}});
g.addEventListener('keydown',function(e){var c=cell(e.target);if(!c){return;}
var k=+c.dataset.section,s=+c.dataset.stop;
if(e.key==='Enter'||e.key===' '){toggle(c);e.preventDefault();return;}
if(e.key==='Escape'&&pin){pin.classList.remove('pinned');pin=null;return;}
if(e.key==='ArrowLeft'){k--;}else if(e.key==='ArrowRight'){k++;}
else if(e.key==='ArrowUp'){s--;}else if(e.key==='ArrowDown'){s++;}else{return;}
var n=g.querySelector('td[data-section="'+k+'"][data-stop="'+s+'"]');
if(n){n.focus();e.preventDefault();}});
})();
)js";

// The base64 form of a digest: 44 characters with one '=', and a zero.
using digest_text = std::array<char, 45>;

// Takes the digest three bytes at a time and writes four characters for each group. The 32 bytes
// make ten full groups and one of two bytes, so 40 + 4 = 44 characters, the last of them '='.
// Being constexpr, it serves both the checks below and page_script_digest without work at run
// time.
constexpr digest_text base64(const sha256_digest& d) {
    // A character's position is the six-bit value it stands for: 0 is 'A', 26 is 'a', 52 is '0',
    // 63 is '/'. Reordering the string would change every digest.
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Zero-filled, so the array is fully initialised for constant evaluation.
    digest_text out{};
    std::size_t o = 0;
    // The last pass has i = 30, where d[31] exists but d[32] does not; the bounds tests below are
    // for that pass.
    for (std::size_t i = 0; i < d.size(); i += 3) {
        // Packs the group into the low 24 bits, first byte highest, with zero for a missing byte.
        // The digest of "abc" starts BA 78 16, giving n = 0xBA7816.
        const std::uint32_t n = static_cast<std::uint32_t>(d[i]) << 16 |
                                (i + 1 < d.size() ? static_cast<std::uint32_t>(d[i + 1]) << 8 : 0) |
                                (i + 2 < d.size() ? d[i + 2] : 0U);
        // Each character takes six bits, from the top down: 0xBA7816 splits into 46, 39, 32 and
        // 22, which are "ungW".
        out[o++] = alphabet[(n >> 18) & 63];
        out[o++] = alphabet[(n >> 12) & 63];
        // Padding replaces a character that would carry no digest bits. The final bytes 15 AD of
        // the "abc" digest give n = 0x15AD00, hence 'F', 'a', '0' and then '='.
        out[o++] = i + 1 < d.size() ? alphabet[(n >> 6) & 63] : '=';
        out[o++] = i + 2 < d.size() ? alphabet[n & 63] : '=';
    }
    // Here o is 44, the last index. The zero ends the text for readers that take only data(), as
    // the string_view checks below do.
    out[o] = '\0';
    return out;
}

// Checked against the published digests of "" and "abc".
static_assert(std::string_view(base64(sha256("")).data()) ==
              "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
// Comparing up to the terminating zero tests the length and padding as well as the characters, so
// a slip in either the hash or the encoding stops the build.
static_assert(std::string_view(base64(sha256("abc")).data()) ==
              "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");

// base64 of the SHA-256 digest of page_script.
inline constexpr digest_text page_script_digest = base64(sha256(page_script));

} // namespace organdump::html
