/*
 * Turns the text of one JSON catalogue into typed values. ReadDataDocument parses it, RecordList
 * picks out the array, and a RecordReader over one element checks a field's presence in Field and
 * its JSON type in the getter before converting it, so the JSON library's own type errors are not
 * reached. What the reader refuses goes through Fail, which throws. RecordList and the reader hold
 * references into the parsed document, so the document must outlive both.
 */
#include "engine/DataRecords.h"

#include <limits>

#include "engine/Resources.h"
#include "platform/Log.h"

namespace d2g {

using nlohmann::json;

RecordReader::RecordReader(const json& record, std::string file, int index)
    : record_(record), file_(std::move(file)), index_(index) {
    if (!record_.is_object()) Fail("", "a record must be an object");
}

// Index counts from 0, so a message may read "a.json: record 3 (Daily) field 'price': is missing".
// The object test comes first because the constructor also calls this for records that are not
// objects.
void RecordReader::Fail(std::string_view field, std::string_view problem) const {
    std::string where = Cat(file_, ": record ", index_);
    if (record_.is_object() && record_.contains("name") && record_["name"].is_string())
        where += Cat(" (", record_["name"].get<std::string>(), ")");
    if (!field.empty()) where += Cat(" field '", field, "'");
    throw DataError(Cat(where, ": ", problem));
}

const json& RecordReader::Field(const char* field) const {
    auto it = record_.find(field);
    if (it == record_.end()) Fail(field, "is missing");
    return *it;
}

int RecordReader::Int(const char* field) const {
    const json& v = Field(field);
    // A value written 3.0 is parsed as floating point and refused here; Double takes both 3 and
    // 3.0.
    if (!v.is_number_integer()) Fail(field, "expected a whole number");
    // Large unsigned values must be caught before the signed conversion: 18446744073709551615
    // would become -1 as a long long and pass the range test below.
    if (v.is_number_unsigned() && v.get<unsigned long long>() > std::numeric_limits<int>::max())
        Fail(field, "is out of range");
    auto value = v.get<long long>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        Fail(field, "is out of range");
    return static_cast<int>(value);
}

double RecordReader::Double(const char* field) const {
    const json& v = Field(field);
    if (!v.is_number()) Fail(field, "expected a number");
    return v.get<double>();
}

bool RecordReader::Bool(const char* field) const {
    const json& v = Field(field);
    if (!v.is_boolean()) Fail(field, "expected true or false");
    return v.get<bool>();
}

std::string RecordReader::String(const char* field) const {
    const json& v = Field(field);
    if (!v.is_string()) Fail(field, "expected a text");
    return v.get<std::string>();
}

std::vector<int> RecordReader::Ints(const char* field) const {
    const json& v = Field(field);
    if (!v.is_array()) Fail(field, "expected a list of whole numbers");
    std::vector<int> out;
    for (const auto& e : v) {
        if (!e.is_number_integer()) Fail(field, "expected a list of whole numbers");
        // Same order as in Int: unsigned first, then the signed range. One bad element refuses the
        // whole list.
        if (e.is_number_unsigned() && e.get<unsigned long long>() > std::numeric_limits<int>::max())
            Fail(field, "holds a number out of range");
        auto value = e.get<long long>();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            Fail(field, "holds a number out of range");
        out.push_back(static_cast<int>(value));
    }
    return out;
}

std::vector<double> RecordReader::Doubles(const char* field) const {
    const json& v = Field(field);
    if (!v.is_array()) Fail(field, "expected a list of numbers");
    std::vector<double> out;
    for (const auto& e : v) {
        if (!e.is_number()) Fail(field, "expected a list of numbers");
        out.push_back(e.get<double>());
    }
    return out;
}

std::vector<std::string> RecordReader::Strings(const char* field) const {
    const json& v = Field(field);
    if (!v.is_array()) Fail(field, "expected a list of texts");
    std::vector<std::string> out;
    for (const auto& e : v) {
        if (!e.is_string()) Fail(field, "expected a list of texts");
        out.push_back(e.get<std::string>());
    }
    return out;
}

json ReadDataDocument(const Resources& resources, const std::string& file) {
    auto text = resources.ReadText(file);
    if (!text) throw DataError(file + ": cannot be read");
    // The arguments mean no callback, no exceptions and comments allowed. A syntax error then
    // yields a discarded value, which becomes a DataError naming the file.
    json document = json::parse(*text, nullptr, false, true);
    if (document.is_discarded()) throw DataError(file + ": not valid JSON");
    return document;
}

// The result points into `document`, so passing a temporary would leave it dangling; LoadRecords
// keeps the document in a local for this reason.
const json& RecordList(const json& document, const std::string& file) {
    if (document.is_array()) return document;
    if (document.is_object() && document.contains("records") && document["records"].is_array())
        return document["records"];
    throw DataError(file + ": expected a list of records (or {\"records\": [...]})");
}

}  // namespace d2g
