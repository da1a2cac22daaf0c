// The page's one style sheet and one script, and their SHA-256 digests for
// the Content-Security-Policy: the page allows exactly these two inline
// blocks and no other style, script or load of any kind. The digests are
// worked out at compile time from the texts (model/sha256.hpp); scripts/
// browser-test checks them against the blocks of written pages.
#pragma once

#include "model/sha256.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace organdump::html {

inline constexpr const char* page_style = R"css(
:root{--empty:#f2f2f2;--pm:#cfe2ff;--single:#d3f2cc;--layer:#ffe3a8;--split:#f7cde6;--ink:#111;--mute:#555}
body{font:14px/1.35 system-ui,sans-serif;color:var(--ink);background:#fff;margin:1em 2em}
h1{font-size:1.6em;margin:.2em 0}h2{font-size:1.2em;margin:1.2em 0 .4em;border-bottom:1px solid #999}
.sub{font-size:.8em;color:var(--mute);margin-left:.5em}
table{border-collapse:collapse}th,td{padding:1px 4px;text-align:left;vertical-align:top}
.t td,.t th{border:1px solid #bbb;font-variant-numeric:tabular-nums}
.scope{columns:4 16em;list-style:none;padding:0;margin:0;font-family:monospace}
.scope .off{color:var(--mute)}
.legend span{display:inline-block;border:1px solid #777;padding:0 6px;margin-right:6px}
.wrap{display:flex;gap:1em;align-items:flex-start}
.grid th{font-weight:600;font-size:.85em}
.grid td.c{border:1px solid #888;min-width:7.5em;max-width:9em;font-size:.8em;cursor:pointer;white-space:nowrap;overflow:hidden}
.grid td.c:focus{outline:3px solid #000;outline-offset:-2px}
.grid td.c.pinned{outline:3px dashed #000;outline-offset:-2px}
.c.empty,.legend .empty{background:var(--empty);color:var(--mute)}
.c.pm,.legend .pm{background:var(--pm)}.c.single,.legend .single{background:var(--single)}
.c.layer,.legend .layer{background:var(--layer)}.c.split,.legend .split{background:var(--split)}
.grid .unused{background:#fafafa;color:#666;border-style:dashed}
.c .k{float:right;font-size:.85em;color:#333;margin-left:3px}
.c .f{display:none}
.c .bor{font-style:italic}
#detail{position:sticky;top:.5em;min-width:22em;max-width:30em;border:1px solid #888;padding:.4em .6em;background:#fafafa;font:12px/1.3 monospace;white-space:pre-wrap}
#detail .f{display:block}
[data-diff]{outline:3px solid #c00;outline-offset:-3px}
rect[data-diff]{stroke:#c00;stroke-width:3}
mark[data-diff]{background:#ffd6d6;outline:none;text-decoration:underline}
td.c[data-diff]::before{content:"\2260 ";color:#a00;font-weight:700}
mark{background:#ffec8a}
.c.prob::after{content:" !";color:#a00;font-weight:700}
.bar.pos{fill:#3a6fb0}.bar.neg{fill:#b0563a}.sel .bar{stroke:#000;stroke-width:1.5}
.basekey{fill:#fff4b3}.axis{stroke:#444}.lbl{font:11px sans-serif;fill:#222}.val{font:9px sans-serif;fill:#222}
.heat td{width:2.6em;text-align:right;border:1px solid #ccc}
.qn4{background:#2c5fa8;color:#fff}.qn3{background:#41699f;color:#fff}.qn2{background:#93b2dc}.qn1{background:#c9d8ee}
.q0{background:#fff}.qp1{background:#f4d2c6}.qp2{background:#e9a48c}.qp3{background:#b04a2a;color:#fff}.qp4{background:#a83a1c;color:#fff}
.vals{font-family:monospace;word-break:break-all}
.cols{display:flex;flex-wrap:wrap;gap:2em}
@media print{@page{size:A4;margin:12mm}body{margin:0;font-size:10px}#detail{display:none}
.grid td.c{min-width:0;max-width:none;font-size:7.5px}.c .f{display:none}section{break-inside:avoid}
[data-diff]{outline:2px solid #000}}
)css";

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

constexpr digest_text base64(const sha256_digest& d) {
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    digest_text out{};
    std::size_t o = 0;
    for (std::size_t i = 0; i < d.size(); i += 3) {
        const std::uint32_t n = static_cast<std::uint32_t>(d[i]) << 16 |
                                (i + 1 < d.size() ? static_cast<std::uint32_t>(d[i + 1]) << 8 : 0) |
                                (i + 2 < d.size() ? d[i + 2] : 0U);
        out[o++] = alphabet[(n >> 18) & 63];
        out[o++] = alphabet[(n >> 12) & 63];
        out[o++] = i + 1 < d.size() ? alphabet[(n >> 6) & 63] : '=';
        out[o++] = i + 2 < d.size() ? alphabet[n & 63] : '=';
    }
    out[o] = '\0';
    return out;
}

// Checked against the published digests of "" and "abc".
static_assert(std::string_view(base64(sha256("")).data()) ==
              "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
static_assert(std::string_view(base64(sha256("abc")).data()) ==
              "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");

// base64 of the SHA-256 digests of page_style and page_script.
inline constexpr digest_text page_style_digest = base64(sha256(page_style));
inline constexpr digest_text page_script_digest = base64(sha256(page_script));

} // namespace organdump::html
