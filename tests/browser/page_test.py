#!/usr/bin/python3
"""Browser tests of organdump-html: the pages of the demo organ, of a model
with every voice class and of a hostile model, opened from files in
headless Chromium through chromedriver; and a strict HTML5 parse of each.

Usage: page_test.py TOOL FIXTURES_DIR DEMO_DIR OUT_DIR [--screenshot PATH]

Expectations are worked out here from the model files' bytes, not taken
from the tool. The demo page's screenshot is written to OUT_DIR (and to
PATH with --screenshot).
"""
import base64
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

# The temperament table as a problem's reason lists it.
import unittest

import html5lib
from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

TOOL = FIXTURES = DEMO = OUT = SCREENSHOT = None
CLASSES = {0: "pm", 1: "single", 3: "layer"}


# ---- What the model files hold, read here from their bytes -----------------

def record_offset(k, s):
    return 24 + 6144 * k + 192 * s


def stop_class(model, k, s):
    r = record_offset(k, s)
    if struct.unpack_from("<b", model, r + 4)[0] == -1:
        return "empty"
    return CLASSES.get(model[r + 2], "split")


def temperament_text(model, t, i):
    v = struct.unpack_from("<h", model, 49850 + 24 * t + 2 * i)[0]
    f32 = lambda x: struct.unpack("<f", struct.pack("<f", x))[0]
    return "%+05.1f" % f32(v * f32(0.1))


def per_stop_bytes(model, k, s):
    n = 32 * k + s
    return bytes([model[50091 + n]] + [model[base + 256 * o + n]
                                       for base in (50347, 50859, 51371) for o in (0, 1)])


def changed_stops(a, b):
    return {(k, s) for k in range(8) for s in range(32)
            if a[record_offset(k, s):record_offset(k, s) + 192] !=
            b[record_offset(k, s):record_offset(k, s) + 192] or
            per_stop_bytes(a, k, s) != per_stop_bytes(b, k, s)}


# WCAG relative luminance and contrast ratio of computed colours.
CONTRAST = """
function rgb(c){var m=c.match(/[\\d.]+/g).map(Number);return m.length>3&&m[3]===0?null:m;}
function lum(c){var v=c.slice(0,3).map(function(x){x/=255;
  return x<=0.03928?x/12.92:Math.pow((x+0.055)/1.055,2.4);});
  return 0.2126*v[0]+0.7152*v[1]+0.0722*v[2];}
function ratio(f,b){var l1=lum(f),l2=lum(b);
  return (Math.max(l1,l2)+0.05)/(Math.min(l1,l2)+0.05);}
"""

# Each element that holds text directly, against the first opaque
# background behind it: those below 4.5.
TEXT_CONTRAST = """
var worst=[];
document.querySelectorAll('body *').forEach(function(e){
  if(!Array.from(e.childNodes).some(function(n){return n.nodeType===3&&n.data.trim();}))return;
  var st=getComputedStyle(e);if(st.display==='none'||e.closest('svg'))return;
  var b=null;for(var p=e;p&&!b;p=p.parentElement){b=rgb(getComputedStyle(p).backgroundColor);}
  b=b||[255,255,255];var r=ratio(rgb(st.color),b);
  if(r<4.5)worst.push(e.tagName+'.'+e.className+' '+r.toFixed(2));});
return worst;"""


# The words of the lists of values (#differences, #settings) that are split
# over two lines although they fit on one: "la yer".
BROKEN_WORDS = """
var broken=[];
document.querySelectorAll('#settings details').forEach(function(d){d.open=true;});
document.querySelectorAll('#differences li, #settings td').forEach(function(e){
  var width=e.getBoundingClientRect().width;
  Array.from(e.childNodes).forEach(function(n){
    if(n.nodeType!==3)return;var m,re=/\\S+/g;
    while((m=re.exec(n.data))){var r=document.createRange();r.setStart(n,m.index);
      r.setEnd(n,m.index+m[0].length);var wide=0,tops={};
      Array.from(r.getClientRects()).forEach(function(c){if(c.width>0){
        tops[Math.round(c.top)]=1;wide+=c.width;}});
      if(Object.keys(tops).length>1&&wide<width)broken.push(m[0]);}});});
return broken;"""

# The lines of the list of differences that take more than one line.
WRAPPED_LINES = """
return Array.from(document.querySelectorAll('#differences li')).filter(function(l){
  var r=document.createRange();r.selectNodeContents(l.firstChild);
  var tops={};Array.from(r.getClientRects()).forEach(function(c){tops[Math.round(c.top)]=1;});
  return Object.keys(tops).length>1;}).length;"""


def read(path):
    with open(path, "rb") as f:
        return f.read()


# ---- The browser ------------------------------------------------------------

def chromium_options():
    options = webdriver.ChromeOptions()
    binary = os.environ.get("ORGANDUMP_CHROMIUM") or shutil.which("chromium")
    if binary is None:
        raise RuntimeError("no chromium on PATH (or set ORGANDUMP_CHROMIUM)")
    options.binary_location = binary
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1400,1100"):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses its sandbox to root
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    return options


class Browser:
    def __init__(self, flags=()):
        self.profile = tempfile.mkdtemp(prefix="organdump-chromium-")
        options = chromium_options()
        for flag in flags:
            options.add_argument(flag)
        options.add_argument("--user-data-dir=" + self.profile)
        driver = os.environ.get("ORGANDUMP_CHROMEDRIVER") or shutil.which("chromedriver")
        if driver is None:
            raise RuntimeError("no chromedriver on PATH (or set ORGANDUMP_CHROMEDRIVER)")
        self.driver = webdriver.Chrome(service=Service(executable_path=driver), options=options)
        # Runs before any script of the page: records alerts instead of
        # showing them.
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
            "source": "window.__ran=[];['alert','confirm','prompt'].forEach(function(n){"
                      "window[n]=function(m){window.__ran.push(n+':'+m);};});"})

    def open(self, path):
        self.driver.get_log("performance")
        self.driver.get_log("browser")
        self.driver.get("file://" + path)
        self.driver.find_element(By.ID, "grid")
        return self.driver

    def requests(self):
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] in ("Network.requestWillBeSent", "Network.webSocketCreated"):
                urls.append(message["params"].get("request", {}).get("url")
                            or message["params"].get("url"))
        return urls

    def console_errors(self):
        return [e for e in self.driver.get_log("browser") if e["level"] in ("SEVERE", "WARNING")]

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)


def write_page(name, args, cwd=None):
    path = os.path.join(OUT, name)
    with open(path, "wb") as out:
        run = subprocess.run([TOOL] + args, stdout=out, stderr=subprocess.PIPE, cwd=cwd)
    if run.returncode != 0:
        raise RuntimeError("%s %s: status %d: %s" % (TOOL, args, run.returncode, run.stderr))
    return path


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = Browser()
        cls.demo_model = os.path.join(DEMO, "demo_organ.bin")
        cls.pages = {
            # Named as a technician would name it, from its folder.
            "demo": (write_page("demo.html", ["demo_organ.bin", "timbres",
                                              "demo_timbre_map.txt"], cwd=DEMO),
                     cls.demo_model),
            "every_class": (write_page("every_class.html",
                                       [os.path.join(FIXTURES, "every_class.bin")]),
                            os.path.join(FIXTURES, "every_class.bin")),
            "hostile": (write_page("hostile.html", [os.path.join(FIXTURES, "hostile.bin"),
                                                    FIXTURES,
                                                    os.path.join(FIXTURES, "hostile_map.txt")]),
                        os.path.join(FIXTURES, "hostile.bin")),
            "compare": (write_page("compare.html",
                                   ["--compare", os.path.join(FIXTURES, "every_class_b.bin"),
                                    os.path.join(FIXTURES, "every_class.bin")]),
                        os.path.join(FIXTURES, "every_class.bin")),
        }

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def test_each_page_loads_with_no_request_and_no_console_error(self):
        for name, (page, _) in self.pages.items():
            with self.subTest(page=name):
                driver = self.browser.open(page)
                self.assertEqual(driver.execute_script("return window.__ran"), [])
                self.assertEqual(self.browser.console_errors(), [])
                self.assertEqual(set(self.browser.requests()), {"file://" + page})

    def test_policy_forbids_every_load_and_allows_only_the_page_blocks(self):
        for name, (page, _) in self.pages.items():
            with self.subTest(page=name):
                text = read(page).decode("utf-8")
                policy = re.search(r'<meta http-equiv="Content-Security-Policy" content="([^"]*)"',
                                   text).group(1)
                self.assertIn("default-src 'none'", policy)
                self.assertNotIn("unsafe", policy)
                for block in ("style", "script"):
                    bodies = re.findall(r"<%s>(.*?)</%s>" % (block, block), text, re.S)
                    self.assertEqual(len(bodies), 1)
                    digest = base64.b64encode(hashlib.sha256(bodies[0].encode()).digest()).decode()
                    self.assertIn("%s-src 'sha256-%s'" % (block, digest), policy,
                                  "the page_%s digest in page_assets.hpp should be %s"
                                  % (block, digest))
                self.assertNotRegex(text, r"(src|href)=\"(?!#)")

    def test_pages_parse_as_strict_html5(self):
        for name, (page, _) in self.pages.items():
            with self.subTest(page=name):
                parser = html5lib.HTMLParser(strict=True)
                parser.parse(read(page))
                self.assertEqual(parser.errors, [])

    def test_grid_has_256_cells_of_the_model_classes(self):
        for name in ("demo", "every_class", "hostile"):
            page, model_path = self.pages[name]
            model = read(model_path)
            with self.subTest(page=name):
                driver = self.browser.open(page)
                cells = driver.execute_script(
                    "return Array.from(document.querySelectorAll('td[data-section]'),"
                    "c=>[+c.dataset.section,+c.dataset.stop,c.dataset.class,c.textContent]);")
                self.assertEqual(len(cells), 256)
                self.assertEqual({(k, s) for k, s, _, _ in cells},
                                 {(k, s) for k in range(8) for s in range(1, 33)})
                for k, s, shown, text in cells:
                    self.assertEqual(shown, stop_class(model, k, s - 1), (k, s))
                    # The class is in words too, not in colour only.
                    word = {"pm": "PM"}.get(shown, shown)
                    self.assertIn(word, text)
        classes = {stop_class(read(self.pages["every_class"][1]), k, s)
                   for k in range(8) for s in range(32)}
        self.assertEqual(classes, {"empty", "pm", "single", "layer", "split"})

    def test_temperament_bars_hold_the_model_values(self):
        for name in ("demo", "every_class"):
            page, model_path = self.pages[name]
            model = read(model_path)
            with self.subTest(page=name):
                driver = self.browser.open(page)
                bars = driver.execute_script(
                    "return Array.from(document.querySelectorAll('[data-temperament]'),"
                    "b=>[+b.dataset.temperament,+b.dataset.pitchClass,b.dataset.value]);")
                self.assertEqual(len(bars), 48)
                for t, i, value in bars:
                    self.assertEqual(value, temperament_text(model, t - 1, i), (t, i))
        # Custom 3 is selected in every_class.bin.
        driver = self.browser.open(self.pages["every_class"][0])
        selected = driver.find_elements(By.CSS_SELECTOR, "g.sel")
        self.assertEqual([g.get_attribute("data-custom") for g in selected], ["3"])

    def test_heat_scale_names_the_values_of_each_cell_colour(self):
        # Each swatch of the scale names the band values it stands for, no
        # two alike; each cell has the colour whose swatch names its value.
        for name in ("demo", "every_class", "hostile"):
            with self.subTest(page=name):
                driver = self.browser.open(self.pages[name][0])
                swatches = driver.execute_script(
                    "return Array.from(document.querySelectorAll('.scale span'),"
                    "s=>[s.className,s.textContent])")
                self.assertEqual(len({text for _, text in swatches}), len(swatches), swatches)
                self.assertEqual(len({kind for kind, _ in swatches}), len(swatches), swatches)
                ranges = {}
                for kind, text in swatches:
                    m = re.fullmatch(r"([+-]?\d+)(?: to ([+-]?\d+))?", text)
                    self.assertIsNotNone(m, text)
                    ranges[kind] = (int(m.group(1)), int(m.group(2) or m.group(1)))
                cells = driver.execute_script(
                    "return Array.from(document.querySelectorAll('.heat td[class^=q]'),"
                    "c=>[c.className,+c.textContent])")
                self.assertGreater(len(cells), 0)
                for kind, value in cells:
                    self.assertIn(kind, ranges, (kind, value))
                    low, high = ranges[kind]
                    self.assertTrue(low <= value <= high, (kind, value, ranges[kind]))
        # The hostile model's bands: -3 -2 -1 1 3, the largest 3.
        model = read(self.pages["hostile"][1])
        self.assertEqual(struct.unpack_from("<5b", model, 50085), (-3, -2, -1, 1, 3))

    def test_hover_focus_and_click_show_and_keep_the_fields(self):
        page, model_path = self.pages["every_class"]
        model = read(model_path)
        driver = self.browser.open(page)
        detail = driver.find_element(By.ID, "detail")

        def cell(k, s):
            return driver.find_element(By.CSS_SELECTOR,
                                       'td[data-section="%d"][data-stop="%d"]' % (k, s))

        id_of = lambda k, s: struct.unpack_from("<b", model, record_offset(k, s - 1) + 4)[0]
        ActionChains(driver).move_to_element(cell(1, 3)).perform()
        self.assertIn("GREAT 03", detail.text)
        self.assertIn("id_num %d\n" % id_of(1, 3), detail.text)
        self.assertIn("voice_kind", self.browser.driver.execute_script(
            "return arguments[0].textContent", cell(2, 2)))
        cell(2, 2).click()
        ActionChains(driver).move_to_element(cell(0, 9)).perform()
        self.assertIn("SWELL 02", detail.text)  # kept by the click
        self.assertIn("voice_kind 3\n", detail.text)
        cell(2, 2).click()  # released
        ActionChains(driver).move_to_element(cell(0, 9)).perform()
        self.assertIn("PEDAL 09", detail.text)
        # From the keyboard: focus shows, the arrows move.
        cell(0, 1).send_keys(Keys.ARROW_DOWN)
        active = driver.switch_to.active_element
        self.assertEqual((active.get_attribute("data-section"), active.get_attribute("data-stop")),
                         ("0", "2"))
        active.send_keys(Keys.ARROW_RIGHT)
        self.assertIn("GREAT 02", detail.text)
        driver.switch_to.active_element.send_keys(Keys.ENTER)  # kept from the keyboard
        ActionChains(driver).move_to_element(cell(0, 9)).perform()
        self.assertIn("GREAT 02", detail.text)
        driver.switch_to.active_element.send_keys(Keys.ESCAPE)
        ActionChains(driver).move_to_element(cell(0, 8)).perform()
        self.assertIn("PEDAL 08", detail.text)

    def test_hostile_names_show_as_text_and_run_nothing(self):
        driver = self.browser.open(self.pages["hostile"][0])
        self.assertEqual(driver.execute_script("return window.__ran"), [])
        with self.assertRaises(NoAlertPresentException):
            driver.switch_to.alert.text
        self.assertEqual(driver.find_elements(By.TAG_NAME, "img"), [])
        self.assertEqual(len(driver.find_elements(By.TAG_NAME, "script")), 1)
        self.assertEqual(driver.execute_script(
            "return Array.from(document.querySelectorAll('*')).filter(e=>Array.from(e.attributes)"
            ".some(a=>a.name.startsWith('on'))).length"), 0)
        self.assertEqual(driver.find_element(By.ID, "model-name").text.split("\n")[0]
                         .replace(driver.find_element(By.ID, "model-subname").text, ""),
                         "<script>alert")
        self.assertEqual(driver.find_element(By.ID, "model-subname").text, "\\xFF\\xFE<b>&\\x01")
        names = driver.execute_script(
            "return Array.from(document.querySelectorAll('td[data-section=\"0\"] .n'),"
            "n=>n.textContent).slice(0,3)")
        self.assertEqual(names, ["<img src=x> (borrowed)", "</td></tr> (borrowed)",
                                 "a&amp;b\\\\x41 (borrowed)"])
        heading = driver.find_element(By.CSS_SELECTOR, "#grid thead th:nth-child(2)").text
        self.assertEqual(heading, "<img/src=x>")
        panel = driver.execute_script(
            "return document.querySelector('td[data-section=\"0\"][data-stop=\"3\"] .f')"
            ".textContent")
        self.assertIn("long name \\xC3( \\xE2\\x82\n", panel)
        # An item runs to the next one (the page leaves out the </li> that
        # HTML does not need), so its text ends with the line end between.
        problems = driver.execute_script(
            "return Array.from(document.querySelectorAll('#problems li'),l=>l.textContent.trim())")
        self.assertEqual(problems, [
            "temperament_idx = 40: not in the table, which holds 0 (EQUAL) to "
            "22 (CUSTOM 4)",
            "organ_solo_to = -3: keyboard number -3 names no section (0 to 7)",
            "swl_keyb = 9: keyboard number 9 names no section (0 to 7); in 1 stop: "
            "<img/src=x> 02",
            "cp_pol = 7: not in the table, which holds 0 (ALL) to 2 (NONE); in 1 stop: "
            "<img/src=x> 03",
        ])
        marked = driver.find_elements(By.CSS_SELECTOR, "td.c.prob")
        self.assertEqual([c.get_attribute("data-stop") for c in marked], ["2", "3"])

    def test_compare_marks_exactly_the_changed_stops(self):
        page, _ = self.pages["compare"]
        a = read(os.path.join(FIXTURES, "every_class.bin"))
        b = read(os.path.join(FIXTURES, "every_class_b.bin"))
        expected = changed_stops(a, b)
        self.assertEqual(len(expected), 3)
        driver = self.browser.open(page)
        marked = driver.execute_script(
            "return Array.from(document.querySelectorAll('td[data-section][data-diff]'),"
            "c=>[+c.dataset.section,+c.dataset.stop-1])")
        self.assertEqual({tuple(m) for m in marked}, expected)
        settings = driver.execute_script(
            "return Array.from(document.querySelectorAll('#settings mark[data-diff]'),"
            "m=>m.closest('tr').firstChild.textContent)")
        self.assertEqual(sorted(settings), ["master_volume", "temperament_custom"])
        bars = driver.execute_script(
            "return Array.from(document.querySelectorAll('rect[data-diff]'),"
            "b=>[+b.dataset.temperament,+b.dataset.pitchClass])")
        self.assertEqual(bars, [[3, 5]])
        volumes = driver.execute_script(
            "return Array.from(document.querySelectorAll('#volumes td[data-diff]'),"
            "c=>c.previousSibling.textContent)")
        self.assertEqual(volumes, ["MASTER VOLUME"])
        # The lines as organdump-diff lists them: each changed stop under
        # its heading (linked to its cell), in stop order, with its lines,
        # and the global settings after the stops.
        items = driver.execute_script(
            "return Array.from(document.querySelectorAll('#difference-lines>li'),l=>["
            "l.dataset.pointer,l.querySelector(':scope>a')?l.querySelector(':scope>a')"
            ".getAttribute('href'):null,Array.from(l.querySelectorAll('li'),i=>i.dataset.pointer)])")
        stop_items = [(pointer, link, inner) for pointer, link, inner in items if link]
        self.assertEqual([pointer for pointer, _, _ in stop_items],
                         ["/sections/%d/stops/%d" % ks for ks in sorted(expected)])
        self.assertEqual([link for _, link, _ in stop_items],
                         ["#s%d-%d" % (k, s + 1) for k, s in sorted(expected)])
        for pointer, _, inner in stop_items:
            self.assertEqual(len(inner), 1, pointer)
            self.assertTrue(inner[0].startswith(pointer + "/"), (pointer, inner))
        self.assertEqual([link for _, link, _ in items], [l for _, l, _ in stop_items] + [None] * 2)
        self.assertEqual(sorted(pointer for pointer, link, _ in items if not link),
                         ["/globals/master_volume", "/globals/temperament_custom/2/5"])
        # The page of a model beside itself marks nothing.
        same = write_page("same.html", ["--compare", os.path.join(FIXTURES, "every_class.bin"),
                                        os.path.join(FIXTURES, "every_class.bin")])
        driver = self.browser.open(same)
        self.assertEqual(driver.find_elements(By.CSS_SELECTOR, "[data-diff]"), [])

    def test_text_contrast_is_at_least_4_5(self):
        # Each element that holds text directly, against the first opaque
        # background behind it (WCAG relative luminance).
        for name in ("demo", "every_class", "compare"):
            with self.subTest(page=name):
                driver = self.browser.open(self.pages[name][0])
                self.assertEqual(driver.execute_script(CONTRAST + TEXT_CONTRAST), [])

    def test_no_page_is_wider_than_a_420_px_window(self):
        # The grid, the chart and the wide tables scroll inside their own
        # boxes; the document itself never scrolls sideways.
        driver = self.browser.driver
        try:
            for name, (page, _) in self.pages.items():
                with self.subTest(page=name):
                    driver.set_window_size(420, 900)
                    self.browser.open(page)
                    self.assertEqual(driver.execute_script("return window.innerWidth"), 420)
                    self.assertLessEqual(
                        driver.execute_script("return document.documentElement.scrollWidth"), 420)
                    for box in ("gridbox", "chartbox"):
                        self.assertLessEqual(driver.execute_script(
                            "return document.querySelector('.%s').getBoundingClientRect().right"
                            % box), 420)
                    # A line that wraps wraps between words: no word that
                    # fits the line runs onto the next.
                    self.assertEqual(driver.execute_script(BROKEN_WORDS), [])
                    if name == "compare":  # it has lines that wrap
                        self.assertGreater(driver.execute_script(WRAPPED_LINES), 0)
        finally:
            driver.set_window_size(1400, 1100)

    def test_print_shows_each_stop_fields_and_the_file_and_date_on_every_page(self):
        page, model_path = self.pages["every_class"]
        model = read(model_path)
        driver = self.browser.open(page)
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        try:
            fields = driver.execute_script(
                "return Array.from(document.querySelectorAll('td[data-section]'),c=>{"
                "var f=c.querySelector('.f'),s=getComputedStyle(f);"
                "return [+c.dataset.section,+c.dataset.stop,c.dataset.class,"
                "s.display!=='none'&&f.getBoundingClientRect().height>0,f.innerText];})")
            shown = 0
            for k, s, kind, visible, text in fields:
                if kind == "empty":
                    continue
                with self.subTest(stop=(k, s)):
                    self.assertTrue(visible)
                    self.assertIn("id_num %d\n" % struct.unpack_from(
                        "<b", model, record_offset(k, s - 1) + 4)[0], text)
                    shown += 1
            self.assertEqual(shown, sum(1 for k in range(8) for s in range(32)
                                        if stop_class(model, k, s) != "empty"))
            # The cards run section by section, down each column and on to
            # the next: PEDAL 01, PEDAL 02, ..., then GREAT 01.
            cards = driver.execute_script(
                "return Array.from(document.querySelectorAll('td[data-section]'),c=>{"
                "var r=c.getBoundingClientRect();return [+c.dataset.section,+c.dataset.stop,"
                "Math.round(r.left),r.top,r.height];}).filter(c=>c[4]>0)")
            columns = sorted({left for _, _, left, _, _ in cards})
            self.assertEqual(len(columns), 3)
            read_order = [(k, s) for k, s, _, _, _ in sorted(cards, key=lambda c: (c[2], c[3]))]
            self.assertEqual(read_order, [(k, s + 1) for k in range(8) for s in range(32)
                                          if stop_class(model, k, s) != "empty"])
            # The foot of every printed sheet names the file, the model and
            # when the page was written: the print margins that the browser
            # read from the page's style.
            margins = driver.execute_script(
                "var out=[];Array.from(document.styleSheets[0].cssRules).forEach(function(r){"
                "if(r.media&&r.media.mediaText==='print'){Array.from(r.cssRules).forEach("
                "function(p){if(p.type===CSSRule.PAGE_RULE){out.push(p.cssText);}});}});"
                "return out;")
            self.assertTrue(any("bottom-left" in m and "every_class.bin" in m and "Every class" in m
                                for m in margins), margins)
            self.assertTrue(any(re.search(r'bottom-right \{ content: "page written '
                                          r'\d{4}-\d\d-\d\d \d\d:\d\d UTC', m)
                                for m in margins), margins)
            self.assertEqual(driver.execute_script(
                "return getComputedStyle(document.getElementById('detail')).display"), "none")
        finally:
            driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})

    def test_forced_dark_mode_keeps_the_chart_labels_readable(self):
        # A browser that prefers dark and darkens pages by force: the page
        # says it has its own dark colours, so they are what is drawn, and
        # the chart's labels stand out from the chart's background.
        dark = Browser(("--force-dark-mode", "--enable-features=WebContentsForceDark",
                        "--blink-settings=forceDarkModeEnabled=true"))
        try:
            for name in ("demo", "every_class", "compare"):
                with self.subTest(page=name):
                    driver = dark.open(self.pages[name][0])
                    self.assertTrue(driver.execute_script(
                        "return matchMedia('(prefers-color-scheme: dark)').matches"))
                    self.assertIn("dark", driver.execute_script(
                        "return document.querySelector('meta[name=color-scheme]').content"))
                    ratios = driver.execute_script(CONTRAST + """
                    var bg=rgb(getComputedStyle(document.querySelector('.chartbg')).fill);
                    return Array.from(document.querySelectorAll('#temperament-chart text'),
                      function(t){return ratio(rgb(getComputedStyle(t).fill),bg);});""")
                    self.assertEqual(len(ratios), 4 + 48 + 12)
                    self.assertGreaterEqual(min(ratios), 4.5)
                    self.assertEqual(driver.execute_script(CONTRAST + TEXT_CONTRAST), [])
        finally:
            dark.close()

    def test_zz_screenshot_of_the_demo_page(self):
        driver = self.browser.open(self.pages["demo"][0])
        ActionChains(driver).move_to_element(driver.find_element(
            By.CSS_SELECTOR, 'td[data-section="1"][data-stop="4"]')).perform()
        height = driver.execute_script("return document.body.scrollHeight")
        driver.set_window_size(1400, min(height + 40, 1300))
        path = os.path.join(OUT, "organdump-html-demo.png")
        self.assertTrue(driver.save_screenshot(path))
        if SCREENSHOT:
            shutil.copyfile(path, SCREENSHOT)
        # The same page on a phone, to look at beside it.
        driver.set_window_size(420, 1300)
        self.assertTrue(driver.save_screenshot(os.path.join(OUT, "organdump-html-demo-420.png")))
        driver.set_window_size(1400, 1100)


if __name__ == "__main__":
    args = sys.argv[1:]
    if "--screenshot" in args:
        at = args.index("--screenshot")
        SCREENSHOT = os.path.abspath(args[at + 1])
        del args[at:at + 2]
    if len(args) != 4:
        sys.exit(__doc__)
    TOOL, FIXTURES, DEMO, OUT = (os.path.abspath(a) for a in args)
    os.makedirs(OUT, exist_ok=True)
    unittest.main(argv=[sys.argv[0], "-v"])
