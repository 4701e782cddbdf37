#pragma once
// Catalogue files: a JSON list of records, read field by field. Every problem is a DataError whose message
// names the file, the record and the field, so a bad catalogue is found when it loads, never as a crash in
// play.
//
//   auto lotteries = LoadRecords<LotteryInfo>(resources, "catalogues/lotteries.json",
//       [](const RecordReader& r) { LotteryInfo l; l._Int_Index = r.Int("_Int_Index"); …; return l; });
//
// The file is either a list of objects or {"records": [ … ]}.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace d2g {

class Resources;

struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class RecordReader {
  public:
    RecordReader(const nlohmann::json& record, std::string file, int index);

    int Index() const { return index_; }
    bool Has(const char* field) const { return record_.contains(field); }

    // Required fields: a missing field or one of the wrong type is a DataError.
    int Int(const char* field) const;
    double Double(const char* field) const;
    float Float(const char* field) const { return static_cast<float>(Double(field)); }
    bool Bool(const char* field) const;
    std::string String(const char* field) const;
    std::vector<int> Ints(const char* field) const;
    std::vector<double> Doubles(const char* field) const;
    std::vector<std::string> Strings(const char* field) const;

    // Optional fields: the default when missing, a DataError when present with the wrong type.
    int Int(const char* field, int def) const { return Has(field) ? Int(field) : def; }
    double Double(const char* field, double def) const { return Has(field) ? Double(field) : def; }
    bool Bool(const char* field, bool def) const { return Has(field) ? Bool(field) : def; }
    std::string String(const char* field, std::string def) const { return Has(field) ? String(field) : def; }

    // For checks of the caller's own (invariants across fields): throws with the record and field named.
    [[noreturn]] void Fail(std::string_view field, std::string_view problem) const;

  private:
    const nlohmann::json& Field(const char* field) const;
    const nlohmann::json& record_;
    std::string file_;
    int index_;
};

// Reads every record of a catalogue file with `parse`. Throws DataError for an unreadable file, a file that
// is not a list of objects, or any record that `parse` refuses.
template <typename T>
std::vector<T> LoadRecords(const Resources& resources, const std::string& file,
                           const std::function<T(const RecordReader&)>& parse);

// Parses the file's text into its list of records (the non-template part of LoadRecords).
const nlohmann::json& RecordList(const nlohmann::json& document, const std::string& file);
nlohmann::json ReadDataDocument(const Resources& resources, const std::string& file);

template <typename T>
std::vector<T> LoadRecords(const Resources& resources, const std::string& file,
                           const std::function<T(const RecordReader&)>& parse) {
    nlohmann::json document = ReadDataDocument(resources, file);
    const nlohmann::json& list = RecordList(document, file);
    std::vector<T> records;
    records.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        RecordReader reader(list[i], file, static_cast<int>(i));
        records.push_back(parse(reader));
    }
    return records;
}

}  // namespace d2g
