#pragma once

// Plays commands through the command table the way a client without an
// interface does, and checks the shape of every answer in both of its JSON
// forms: the alternative is the record the command promises, the text form
// opens with the record's first field, and the value form carries the same
// top-level keys as the text.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/command_table.h"

namespace veldmark::api_testing {

template <class Record>
std::set<std::string> field_keys() {
  std::set<std::string> keys;
  std::apply([&](const auto&... field) { (keys.emplace(field.key), ...); }, ViewFields<Record>::fields);
  return keys;
}

inline std::set<std::string> object_keys(const Json& value) {
  std::set<std::string> keys;
  if (!value.is_object()) return keys;
  for (const auto& [key, member] : value.items()) keys.insert(key);
  return keys;
}

// The key sets of the records in a reply text: the one top-level object, or
// each object of a top-level array. The text is checked whole but not built
// into a value, since a game view runs to tens of kilobytes.
class RecordKeyScan final : public nlohmann::json_sax<Json> {
 public:
  std::vector<std::set<std::string>> records;
  bool top_is_array = false;
  std::string error;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    if (++depth_ == record_depth()) records.emplace_back();
    return true;
  }
  bool key(string_t& key) override {
    if (depth_ == record_depth()) records.back().insert(key);
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    if (depth_++ == 0) top_is_array = true;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& failure) override {
    error = failure.what();
    return false;
  }

 private:
  int record_depth() const { return top_is_array ? 2 : 1; }

  int depth_ = 0;
};

template <class Record>
void expect_record_keys(const std::set<std::string>& from_text, const Json& from_value, std::string_view command) {
  EXPECT_EQ(from_text, field_keys<Record>()) << command;
  EXPECT_EQ(object_keys(from_value), from_text) << command;
}

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};

// A reply of a record, or of a list of records (a bare array in both forms).
template <class Record>
void expect_reply_shape(const Reply& reply, std::string_view command) {
  ASSERT_TRUE(std::holds_alternative<Record>(reply)) << command << " answered alternative " << reply.index();
  const auto text = reply_text(reply);
  ASSERT_TRUE(text.has_value()) << command << ": " << text.error();
  const auto value = reply_json(reply);
  ASSERT_TRUE(value.has_value()) << command << ": " << value.error();
  RecordKeyScan scan;
  ASSERT_TRUE(Json::sax_parse(*text, &scan)) << command << ": " << scan.error;
  if constexpr (IsList<Record>::value) {
    using Element = typename Record::value_type;
    EXPECT_TRUE(scan.top_is_array) << command;
    ASSERT_TRUE(value->is_array()) << command;
    ASSERT_EQ(scan.records.size(), std::get<Record>(reply).size()) << command;
    ASSERT_EQ(value->size(), scan.records.size()) << command;
    for (std::size_t i = 0; i < scan.records.size(); ++i) {
      expect_record_keys<Element>(scan.records[i], (*value)[i], command);
    }
  } else {
    const std::string opening = "{\"" + std::string(std::get<0>(ViewFields<Record>::fields).key) + "\":";
    EXPECT_TRUE(text->starts_with(opening)) << command << ": " << text->substr(0, 40);
    ASSERT_FALSE(scan.top_is_array) << command;
    ASSERT_EQ(scan.records.size(), 1u) << command;
    expect_record_keys<Record>(scan.records.front(), *value, command);
  }
}

class CommandClient {
 public:
  std::optional<GameState> slot;
  // A replay that only compares results may skip the shape checks.
  bool check_shapes = true;

  // The command's answer as the table gives it. Each argument must be of the
  // kind the table lists for it: the alternatives of ArgValue follow ArgType.
  Answer<Reply> call(std::string_view name, std::vector<ArgValue> args = {}) {
    const CommandEntry* entry = find_command(name);
    if (entry == nullptr) {
      ADD_FAILURE() << "no command " << name;
      return std::unexpected("no such command");
    }
    if (entry->args.size() != args.size()) {
      ADD_FAILURE() << name << " takes " << entry->args.size() << " arguments";
      return std::unexpected("wrong arguments");
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (args[i].index() != static_cast<std::size_t>(entry->args[i].type)) {
        ADD_FAILURE() << name << ": argument " << entry->args[i].key << " of the wrong kind";
        return std::unexpected("wrong arguments");
      }
    }
    return entry->handler(slot, args);
  }

  // A command that must succeed: its record, shape checked.
  template <class Record>
  std::optional<Record> expect_ok(std::string_view name, std::vector<ArgValue> args = {}) {
    auto answer = call(name, std::move(args));
    if (!answer) {
      ADD_FAILURE() << name << " refused: " << answer.error();
      return std::nullopt;
    }
    if (!std::holds_alternative<Record>(*answer)) {
      ADD_FAILURE() << name << " answered alternative " << answer->index();
      return std::nullopt;
    }
    if (check_shapes) expect_reply_shape<Record>(*answer, name);
    return std::get<Record>(std::move(*answer));
  }

  void expect_refused(std::string_view name, std::vector<ArgValue> args, std::string_view sentence) {
    auto answer = call(name, std::move(args));
    if (answer) {
      ADD_FAILURE() << name << " answered instead of refusing with \"" << sentence << "\"";
      return;
    }
    EXPECT_EQ(answer.error(), sentence) << name;
  }

  // Succeeds, or is refused with exactly `refusal` when one is foreseen.
  template <class Record>
  std::optional<Record> expect_answer(std::string_view name, std::vector<ArgValue> args,
                                      const std::optional<std::string>& refusal) {
    if (!refusal) return expect_ok<Record>(name, std::move(args));
    expect_refused(name, std::move(args), *refusal);
    return std::nullopt;
  }
};

}  // namespace veldmark::api_testing
