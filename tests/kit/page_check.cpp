/*
 * Scans HTML text once from left to right and checks that its tags nest, using a stack of the
 * names of the elements still open. A tag is read to its closing '>' and then pushes its name,
 * pops the matching one or leaves the stack as it was. The first fault ends the scan with false.
 * The stack holds views into the page's own text, not copies.
 */
#include "kit/page_check.hpp"

#include <cctype>
#include <string>
#include <vector>

namespace organdump::html {
namespace {

// The cast is needed because std::isalnum is undefined for a negative char, which a byte of UTF-8
// text can be.
bool name_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == ':';
}

// An element without an end tag must be listed here or written with "/>", or it stays on the stack
// and the page fails.
bool void_element(std::string_view name) {
    return name == "meta" || name == "br" || name == "input";
}

} // namespace

bool page_well_formed(std::string_view page) {
    std::vector<std::string_view> open;
    std::size_t i = 0;
    while (i < page.size()) {
        if (page[i] != '<') {
            ++i;
            continue;
        }
        // The skip ends at the first '>', so a comment that holds one is read as page text from
        // there on.
        if (page.substr(i, 2) == "<!") {
            const std::size_t end = page.find('>', i);
            if (end == std::string_view::npos) {
                return false;
            }
            i = end + 1;
            continue;
        }
        const bool closing = page.substr(i, 2) == "</";
        std::size_t p = i + (closing ? 2 : 1);
        const std::size_t name_start = p;
        while (p < page.size() && name_char(page[p])) {
            ++p;
        }
        const std::string_view name = page.substr(name_start, p - name_start);
        if (name.empty()) {
            return false; // a '<' that starts no tag: text that was not escaped
        }
        // Attributes: names, '=', and values in double quotes.
        bool self_closing = false;
        while (true) {
            while (p < page.size() && page[p] == ' ') {
                ++p;
            }
            if (p >= page.size()) {
                return false;
            }
            if (page[p] == '>') {
                ++p;
                break;
            }
            if (page.substr(p, 2) == "/>") {
                self_closing = true;
                p += 2;
                break;
            }
            const std::size_t attr = p;
            while (p < page.size() && name_char(page[p])) {
                ++p;
            }
            // Stopping when no name character was read also keeps the loop from turning forever on
            // the same character.
            if (p == attr || closing) {
                return false;
            }
            if (p < page.size() && page[p] == '=') {
                if (p + 1 >= page.size() || page[p + 1] != '"') {
                    return false;
                }
                const std::size_t end = page.find('"', p + 2);
                if (end == std::string_view::npos ||
                    page.substr(p + 2, end - p - 2).find_first_of("<>") != std::string_view::npos) {
                    return false;
                }
                p = end + 1;
            }
        }
        // A list item's end tag may be left out (HTML closes it at the next
        // item or at the end of its list); the page leaves it out.
        if (!open.empty() && open.back() == "li" &&
            ((!closing && name == "li") || (closing && (name == "ol" || name == "ul")))) {
            // In a ul with two items, the second li start pops the first, and the end of ul pops
            // the second, so that ul is on top for the match below.
            open.pop_back();
        }
        if (closing) {
            if (open.empty() || open.back() != name) {
                return false;
            }
            open.pop_back();
        } else if (name == "style" || name == "script") {
            // Style and script text may hold a '<' that starts no tag, so the scan jumps past the
            // end tag and pushes nothing.
            const std::string end_tag = "</" + std::string(name) + ">";
            const std::size_t end = page.find(end_tag, p);
            if (end == std::string_view::npos) {
                return false;
            }
            p = end + end_tag.size();
        } else if (!self_closing && !void_element(name)) {
            open.push_back(name);
        }
        i = p;
    }
    return open.empty();
}

} // namespace organdump::html
