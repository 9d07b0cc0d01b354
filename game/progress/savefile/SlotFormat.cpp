/*
 * Converts the values of a save record to XML and back, and refuses with a SlotError what does not
 * fit. DocumentWriter builds a whole pugixml tree under one root, and Finish writes it out in one
 * go. DocumentReader parses and checks the root in its constructor, so its other methods can rely
 * on a valid tree. Both sides share the number formats and the KindTable, which stores item kinds
 * by name. CheckPairs compares the list lengths that the record's parallel arrays depend on.
 */
#include "game/progress/savefile/SlotFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/Log.h"

namespace game::savefile {

namespace {

constexpr const char* kRootName = "GameSavedInfo";
constexpr const char* kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* kSchema = "http://www.w3.org/2001/XMLSchema";

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The result is a view into the input, so it lives no longer than that text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsXmlSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsXmlSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Writes no terminating zero; the caller goes by the returned length.
size_t Copy(const char* text, char* out) {
    size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return n;
}

/// Appends the document to a string without intermediate copies.
struct StringWriter final : pugi::xml_writer {
    std::string& out;
    explicit StringWriter(std::string& o) : out(o) {}
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

/// A value from the file, quoted for a message; a huge one is cut.
std::string Quoted(std::string_view text) {
    return std::string("\"").append(engine::Shorten(text)).append("\"");
}

// Climbs from the element to the root and puts each name in front, giving for example
// /GameSavedInfo/list/int. The document node above the root is not an element and ends the walk.
std::string ElementPath(pugi::xml_node at) {
    std::string path;
    for (pugi::xml_node n = at; n && n.type() == pugi::node_element; n = n.parent())
        path = std::string("/").append(n.name()).append(path);
    return path;
}

}  // namespace

// ------------------------------------------------------------------ numbers

size_t FormatFloat(float value, char* out) {
    // NaN and the infinities have no digits to lay out; they get the spellings that ParseFloat
    // accepts. Negative zero keeps its sign.
    if (std::isnan(value)) return Copy("NaN", out);
    if (std::isinf(value)) return Copy(value > 0 ? "INF" : "-INF", out);
    if (value == 0) return Copy(std::signbit(value) ? "-0" : "0", out);

    // The shortest round-trip digits come from to_chars; the layout around
    // them is the invariant general form: plain digits while the decimal
    // exponent stays within -5 .. max(digits, 9) - 1, scientific with an
    // upper-case E and a signed two-digit exponent beyond that.
    char sci[32];
    // The sign is taken off here and written separately, so the text begins with a digit: 123.5
    // gives 1.235e+02.
    auto res =
        std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific);
    const char* end = res.ptr;
    const char* e = std::find(static_cast<const char*>(sci), end, 'e');
    // A float needs at most 9 digits to survive the round trip, so the array cannot overflow.
    char digits[12];
    int count = 0;
    for (const char* p = sci; p < e; ++p)
        if (*p != '.') digits[count++] = *p;
    int exponent = 0;
    // from_chars accepts a minus but no plus, so a plus is stepped over.
    std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
    // For 123.5 the digits are 1235, count is 4, exponent 2 and scale 3: three digits stand before
    // the point.
    int scale = exponent + 1;  // value = 0.d1d2... * 10^scale
    int maxDigits = std::max(count, 9);

    size_t n = 0;
    if (std::signbit(value)) out[n++] = '-';
    // At the edges, 100000000 has scale 9 and stays plain while 1000000000 has scale 10 and
    // becomes 1E+09; 0.0001 has scale -3 and stays plain while 0.00001 has scale -4 and becomes
    // 1E-05.
    if (scale > maxDigits || scale < -3) {
        out[n++] = digits[0];
        if (count > 1) {
            out[n++] = '.';
            for (int i = 1; i < count; ++i) out[n++] = digits[i];
        }
        out[n++] = 'E';
        out[n++] = exponent < 0 ? '-' : '+';
        int mag = exponent < 0 ? -exponent : exponent;
        if (mag < 10) out[n++] = '0';
        n = static_cast<size_t>(std::to_chars(out + n, out + kNumberChars, mag).ptr - out);
    } else if (scale > 0) {
        // Places the digits do not reach are filled with zeros: 1200 has the digits 12 and scale
        // 4.
        for (int i = 0; i < scale; ++i) out[n++] = i < count ? digits[i] : '0';
        if (count > scale) {
            out[n++] = '.';
            for (int i = scale; i < count; ++i) out[n++] = digits[i];
        }
    } else {
        out[n++] = '0';
        out[n++] = '.';
        // A negative scale is the number of zeros after the point: 0.05 has scale -1 and gets one,
        // 0.5 has scale 0 and gets none.
        for (int i = scale; i < 0; ++i) out[n++] = '0';
        for (int i = 0; i < count; ++i) out[n++] = digits[i];
    }
    return n;
}

std::string FormatFloat(float value) {
    char buf[kNumberChars];
    return std::string(buf, FormatFloat(value, buf));
}

size_t FormatInt(int value, char* out) {
    return static_cast<size_t>(std::to_chars(out, out + kNumberChars, value).ptr - out);
}

std::optional<float> ParseFloat(std::string_view text) {
    std::string_view s = Trim(text);
    if (s == "INF") return HUGE_VALF;
    if (s == "-INF") return -HUGE_VALF;
    if (s == "NaN") return std::nanf("");
    bool negative = false;
    // The sign is handled by hand because from_chars takes no plus. A second sign, as in "--1",
    // then fails the digit test below.
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // from_chars would also take "inf" and "nan" spellings; the file has
    // only digits here.
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.'))
        return std::nullopt;
    float v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // The whole text must be used up and the value must fit: "1.5x" and "1e99" are both refused.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return negative ? -v : v;
}

std::optional<int> ParseInt(std::string_view text) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        // Without this test "+-5" would pass as -5, since from_chars takes the minus.
        if (s.empty() || !std::isdigit(static_cast<unsigned char>(s.front()))) return std::nullopt;
    }
    int v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<int> ParseInt(const char* text) {
    // Most ints in a slot are a handful of plain digits: read them in one
    // pass; anything unusual goes the general way.
    const char* p = text;
    bool negative = *p == '-';
    if (negative) ++p;
    // At most ten digits are read, which 64 bits hold easily, so the range is checked only
    // afterwards. 2147483648 fails that check and goes to the general parser, which refuses it.
    int64_t v = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9' && p - digits < 10) v = v * 10 + (*p++ - '0');
    if (*p == 0 && p > digits) {
        v = negative ? -v : v;
        if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
    }
    return ParseInt(std::string_view(text));
}

// ------------------------------------------------------------------ kinds

KindTable::KindTable(std::vector<Entry> entries) : entries_(std::move(entries)) {
    // Names are grouped by length, so Value compares a name only with those equally long.
    for (size_t i = 0; i < entries_.size(); ++i) {
        names_.emplace_back(entries_[i].name);
        size_t length = names_.back().size();
        if (byLength_.size() <= length) byLength_.resize(length + 1);
        byLength_[length].push_back(i);
    }
    for (const Entry& e : entries_) {
        // Values outside this range get no direct slot, which bounds the size of the table; Name
        // finds them by a scan.
        if (e.value < 0 || e.value > 4096) continue;
        if (byValue_.size() <= static_cast<size_t>(e.value)) byValue_.resize(e.value + 1, nullptr);
        byValue_[e.value] = e.name;
    }
}

const char* KindTable::Name(int value) const {
    // A gap inside the table gives null at once, without a scan, because an entry with such a
    // value would have been put there.
    if (value >= 0 && static_cast<size_t>(value) < byValue_.size()) return byValue_[value];
    for (const Entry& e : entries_)
        if (e.value == value) return e.name;
    return nullptr;
}

std::optional<int> KindTable::Value(std::string_view name) const {
    // Longer than the longest known name, so there is no group to search.
    if (name.size() >= byLength_.size()) return std::nullopt;
    for (size_t i : byLength_[name.size()])
        if (names_[i] == name) return entries_[i].value;
    return std::nullopt;
}

namespace detail {

// ------------------------------------------------------------------ writing

DocumentWriter::DocumentWriter() {
    pugi::xml_node decl = doc_.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    root_ = doc_.append_child(kRootName);
    root_.append_attribute("xmlns:xsi") = kSchemaInstance;
    root_.append_attribute("xmlns:xsd") = kSchema;
}

// The length is passed along because the number buffers have no terminating zero.
void DocumentWriter::Text(pugi::xml_node element, const char* text, size_t length) {
    element.append_child(pugi::node_pcdata).set_value(text, length);
}

void DocumentWriter::Vector(const char* name, const engine::Vec3& v) {
    // The reader refuses such a file: writing it would replace a good slot
    // with one that never loads.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(v[i]))
            throw SlotError(std::string("cannot save ").append(name).append(": ") +
                            FormatFloat(v[i]) + " is not a finite coordinate");
    pugi::xml_node e = root_.append_child(name);
    const char* axes[3] = {"x", "y", "z"};
    char buf[kNumberChars];
    // The arguments are evaluated before the call, so buf is already filled when Text copies from
    // it. Each round can therefore reuse it.
    for (int i = 0; i < 3; ++i) Text(e.append_child(axes[i]), buf, FormatFloat(v[i], buf));
}

void DocumentWriter::Ints(const char* name, const std::vector<int>& values) {
    pugi::xml_node list = root_.append_child(name);
    for (int v : values) Int(list, v);
}

pugi::xml_node DocumentWriter::List(const char* name) {
    return root_.append_child(name);
}

pugi::xml_node DocumentWriter::List(pugi::xml_node parent, const char* name) {
    return parent.append_child(name);
}

void DocumentWriter::Int(pugi::xml_node list, int value) {
    char buf[kNumberChars];
    Text(list.append_child("int"), buf, FormatInt(value, buf));
}

void DocumentWriter::Kind(pugi::xml_node list, int kind, const KindTable& kinds) {
    const char* name = kinds.Name(kind);
    // The reader knows kinds by name only, so a kind without one stops the save instead of going
    // out as a number.
    if (!name)
        throw SlotError("cannot save item kind " + std::to_string(kind) + ": it has no name");
    Text(list.append_child("GOTypes"), name, std::strlen(name));
}

std::string DocumentWriter::Finish() {
    std::string out;
    StringWriter writer(out);
    Finish(writer);
    return out;
}

void DocumentWriter::Finish(pugi::xml_writer& out) {
    // Raw format adds no indentation or line breaks. The byte order mark goes with the fixed UTF-8
    // encoding.
    doc_.save(out, "", pugi::format_raw | pugi::format_write_bom, pugi::encoding_utf8);
}

// ------------------------------------------------------------------ reading

DocumentReader::DocumentReader(std::string_view bytes, std::string fileName)
    : fileName_(std::move(fileName)) {
    // load_buffer works on its own copy, so the caller's bytes stay as they are.
    Check(doc_.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto));
}

DocumentReader::DocumentReader(std::string& buffer, std::string fileName)
    : fileName_(std::move(fileName)) {
    // The tree points into the buffer, which must therefore outlive this reader and stay
    // unchanged.
    Check(doc_.load_buffer_inplace(buffer.data(), buffer.size(), pugi::parse_default,
                                   pugi::encoding_auto));
}

size_t DocumentReader::CountChildren(pugi::xml_node parent) {
    size_t n = 0;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        n += c.type() == pugi::node_element;
    return n;
}

void DocumentReader::Check(const pugi::xml_parse_result& parsed) {
    if (!parsed)
        Fail(std::string("not a readable XML document (")
                 .append(parsed.description())
                 .append(" at byte ")
                 .append(std::to_string(parsed.offset))
                 .append(")"));
    // pugixml accepts several top-level elements, so they are counted here. The declaration and
    // comments are other node types and do not count.
    int elements = 0;
    for (pugi::xml_node n : doc_.children())
        if (n.type() == pugi::node_element) {
            ++elements;
            root_ = n;
        }
    if (elements != 1)
        Fail("a slot file holds exactly one root element, found " + std::to_string(elements));
    if (std::strcmp(root_.name(), kRootName) != 0)
        Fail(std::string("the root element is <")
                 .append(root_.name())
                 .append(">, not <")
                 .append(kRootName)
                 .append(">"));
    // Only a non-empty default namespace is refused; the prefixed xsi and xsd declarations that
    // the writer adds are separate attributes.
    if (pugi::xml_attribute ns = root_.attribute("xmlns"); ns && *ns.value())
        Fail(std::string("the root element is in the namespace ")
                 .append(Quoted(ns.value()))
                 .append("; a slot file uses none"));
}

void DocumentReader::Fail(const std::string& what) const {
    throw SlotError("save slot " + fileName_ + ": " + what);
}

void DocumentReader::Fail(pugi::xml_node at, const std::string& what) const {
    Fail(ElementPath(at) + ": " + what);
}

engine::Vec3 DocumentReader::Vector(pugi::xml_node element) const {
    // An axis the file leaves out stays 0, a repeated one takes its last value, and children with
    // other names are ignored.
    engine::Vec3 v(0, 0, 0);
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        const char* n = c.name();
        // Only one-letter names qualify: x, y and z give 0, 1 and 2, while w gives -1 and is
        // skipped.
        int axis = n[0] != 0 && n[1] == 0 ? n[0] - 'x' : -1;
        if (axis < 0 || axis > 2) continue;
        std::optional<float> f = ParseFloat(c.child_value());
        if (!f) Fail(c, Quoted(c.child_value()).append(" is not a float"));
        // The file can spell them, but a player at NaN or at infinity is
        // not a place to put anyone.
        if (!std::isfinite(*f)) Fail(c, Quoted(c.child_value()).append(" is not a finite coordinate"));
        v[axis] = *f;
    }
    return v;
}

void DocumentReader::Ints(pugi::xml_node list, const char* itemName, std::vector<int>& out) const {
    out.clear();
    // Counts every child element, whatever its name, so this is an upper bound on what is pushed.
    out.reserve(CountChildren(list));
    for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling()) {
        if (!Named(c, itemName)) continue;
        std::optional<int> i = ParseInt(static_cast<const char*>(c.child_value()));
        // One bad number refuses the whole file; dropping it would shift all later entries against
        // their partner list.
        if (!i) Fail(c, Quoted(c.child_value()).append(" is not an int"));
        out.push_back(*i);
    }
}

int DocumentReader::Kind(pugi::xml_node item, const KindTable& kinds) const {
    std::string_view name = Trim(item.child_value());
    std::optional<int> v = kinds.Value(name);
    if (!v) Fail(item, std::string("unknown item kind ").append(Quoted(name)));
    return *v;
}

void CheckPairs(size_t inventories, size_t kindLists, size_t countLists, size_t objects,
                size_t statuses, const std::vector<size_t>& kindSizes,
                const std::vector<size_t>& countSizes, const std::string& fileName) {
    auto fail = [&](const std::string& what) {
        throw SlotError("save slot " + fileName + ": " + what);
    };
    if (kindLists != inventories)
        fail("_inventarAllObjectsTypes has " + std::to_string(kindLists) + " lists for " +
             std::to_string(inventories) + " inventories");
    if (countLists != inventories)
        fail("_inventarAllObjectsCounts has " + std::to_string(countLists) + " lists for " +
             std::to_string(inventories) + " inventories");
    // Runs after the two list counts have been compared, because it indexes both size arrays up to
    // the number of inventories. Three kinds beside two counts would leave the third kind without
    // an amount.
    for (size_t i = 0; i < inventories; ++i)
        if (kindSizes[i] != countSizes[i])
            fail("inventory " + std::to_string(i) + " has " + std::to_string(kindSizes[i]) +
                 " kinds but " + std::to_string(countSizes[i]) + " counts");
    if (statuses != objects)
        fail("_interactivObjsStatuses has " + std::to_string(statuses) + " entries for " +
             std::to_string(objects) + " objects");
}

}  // namespace detail

}  // namespace game::savefile
