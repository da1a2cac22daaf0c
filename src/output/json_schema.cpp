// The one JSON Schema writer: a node's keywords in its document's style.
#include "output/json_schema.hpp"

#include <array>
#include <utility>

namespace organdump::json::schema {
namespace {

constexpr std::array<std::pair<unsigned, std::string_view>, 6> type_names = {{
    {t_null, "null"},
    {t_boolean, "boolean"},
    {t_integer, "integer"},
    {t_string, "string"},
    {t_array, "array"},
    {t_object, "object"},
}};

void number_member(writer& w, std::string_view name, std::int64_t v) {
    w.key(name);
    w.number(v);
}

// "type": one name, or a name and "null"; a value of several types besides
// null is an anyOf of one schema per type, which strict validators accept.
void types(writer& w, unsigned bits) {
    const unsigned others = bits & ~t_null;
    int count = 0;
    for (const auto& [bit, name] : type_names) {
        count += (others & bit) != 0 ? 1 : 0;
    }
    if (count > 1) {
        w.key("anyOf");
        w.begin_array();
        for (const auto& [bit, name] : type_names) {
            if ((bits & bit) != 0) {
                w.begin_object();
                w.key("type");
                w.identifier_string(name);
                w.end_object();
            }
        }
        w.end_array();
        return;
    }
    w.key("type");
    if ((bits & t_null) == 0 || others == 0) {
        for (const auto& [bit, name] : type_names) {
            if ((bits & bit) != 0) {
                w.identifier_string(name);
            }
        }
        return;
    }
    w.begin_array();
    for (const auto& [bit, name] : type_names) {
        if ((others & bit) != 0) {
            w.identifier_string(name);
        }
    }
    w.identifier_string("null");
    w.end_array();
}

void description(writer& w, const head& h) {
    w.key("description");
    w.string(h.description);
    if (h.read_only) {
        w.key("readOnly");
        w.boolean(true);
    }
}

bool choice(body b) {
    return b == body::one_of || b == body::enum_of;
}

bool counts_first(const schema_writer& sw, const head& h) {
    return sw.s.counts_before_items && !h.counts_after_items;
}

void counts(writer& w, const head& h) {
    if (h.min_items >= 0) {
        number_member(w, "minItems", h.min_items);
    }
    if (h.max_items >= 0) {
        number_member(w, "maxItems", h.max_items);
    }
}

} // namespace

void begin_root(schema_writer& sw, const head& h, body b) {
    writer& w = sw.w;
    if (sw.s.description_first) {
        description(w, h);
    }
    if (h.types != 0) {
        types(w, h.types);
    }
    if (h.const_number != no_bound) {
        number_member(w, "const", h.const_number);
    }
    if (h.const_text != nullptr) {
        w.key("const");
        w.string(h.const_text);
    }
    if (h.pattern != nullptr) {
        w.key("pattern");
        w.string(h.pattern);
    }
    if (h.minimum != no_bound) {
        number_member(w, "minimum", h.minimum);
    }
    if (h.maximum != no_bound) {
        number_member(w, "maximum", h.maximum);
    }
    if (choice(b)) {
        w.key(b == body::one_of ? "oneOf" : "enum");
        w.begin_array();
        return;
    }
    if (!sw.s.description_first) {
        description(w, h);
    }
    switch (b) {
    case body::object:
    case body::open_object:
        if (b == body::object && sw.s.closed_first) {
            w.key("additionalProperties");
            w.boolean(false);
        }
        w.key("properties");
        w.begin_object();
        sw.keys.emplace_back();
        break;
    case body::array:
        if (counts_first(sw, h)) {
            counts(w, h);
        }
        w.key("items");
        break;
    case body::if_then_else:
        w.key("if");
        w.begin_object();
        // A strict validator wants the type of what "required" speaks of,
        // and the member it requires declared.
        w.key("type");
        w.string("object");
        w.key("properties");
        w.begin_object();
        w.key(h.marker);
        w.boolean(true);
        w.end_object();
        w.key("required");
        w.begin_array();
        w.string(h.marker);
        w.end_array();
        w.end_object();
        break;
    case body::none:
    case body::one_of:
    case body::enum_of:
        break;
    }
}

void end_root(schema_writer& sw, const head& h, body b) {
    writer& w = sw.w;
    switch (b) {
    case body::object:
    case body::open_object:
        w.end_object();
        w.key("required");
        w.begin_array();
        for (const std::string& k : sw.keys.back()) {
            w.string(k);
        }
        w.end_array();
        sw.keys.pop_back();
        if (b == body::object && !sw.s.closed_first) {
            w.key("additionalProperties");
            w.boolean(false);
        }
        break;
    case body::array:
        if (!counts_first(sw, h)) {
            counts(w, h);
        }
        break;
    case body::one_of:
    case body::enum_of:
        w.end_array();
        if (!sw.s.description_first) {
            description(w, h);
        }
        break;
    case body::none:
    case body::if_then_else:
        break;
    }
}

void begin(schema_writer& sw, const head& h, body b) {
    sw.w.begin_object();
    begin_root(sw, h, b);
}

void end(schema_writer& sw, const head& h, body b) {
    end_root(sw, h, b);
    sw.w.end_object();
}

void leaf(schema_writer& sw, const head& h) {
    begin(sw, h, body::none);
    end(sw, h, body::none);
}

void property(schema_writer& sw, std::string_view key) {
    sw.keys.back().emplace_back(key);
    sw.w.key(key);
}

void then_schema(schema_writer& sw) {
    sw.w.key("then");
}
void else_schema(schema_writer& sw) {
    sw.w.key("else");
}

void begin_document(schema_writer& sw, std::string_view id, std::string_view title) {
    writer& w = sw.w;
    w.begin_object();
    w.key("$schema");
    w.string("https://json-schema.org/draft/2020-12/schema");
    if (!id.empty()) {
        w.key("$id");
        w.string(id);
    }
    w.key("title");
    w.string(title);
}

void end_document(schema_writer& sw) {
    sw.w.end_object();
}

} // namespace organdump::json::schema
