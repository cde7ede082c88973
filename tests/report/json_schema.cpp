/*
 * Walks a schema keyword by keyword against a JSON value and collects each breach as a line of
 * text. The walk recurses into members, array items and $ref targets, lengthening the path as it
 * goes, so a breach reads like "$.a[2]: lacks b". Definitions are looked up in the root schema,
 * whichever subschema is being checked. Breaches and unsupported keywords end up in the returned
 * list, while a $ref that can't be resolved throws.
 */
#include "tests/report/json_schema.h"

#include <regex>
#include <set>

namespace {

using nlohmann::json;

class Validator {
 public:
  explicit Validator(const json& root) : root_(root) {}

  void check(const json& schema, const json& value, const std::string& path) {
    // A nlohmann object iterates in key order, so breaches follow the sorted keywords, not the
    // order in the schema file.
    for (const auto& [keyword, argument] : schema.items()) {
      if (keyword == "$ref") {
        check(resolve(argument.get<std::string>()), value, path);
      } else if (keyword == "type") {
        if (!has_type(value, argument.get<std::string>())) {
          fail(path, "is not of type " + argument.get<std::string>());
        }
      } else if (keyword == "enum") {
        bool found = false;
        // Numbers compare by value across their stored types, so an option 1 also accepts 1.0.
        for (const json& option : argument) found = found || option == value;
        if (!found) fail(path, "is not one of " + argument.dump());
      } else if (keyword == "required") {
        for (const json& name : argument) {
          if (value.is_object() && !value.contains(name.get<std::string>())) {
            fail(path, "lacks " + name.get<std::string>());
          }
        }
      } else if (keyword == "properties") {
        // A value of another type passes here, as with the other type-bound keywords; rejecting it
        // is left to "type".
        if (!value.is_object()) continue;
        for (const auto& [name, sub] : argument.items()) {
          if (value.contains(name)) check(sub, value[name], path + "." + name);
        }
      } else if (keyword == "additionalProperties") {
        if (argument != false) fail(path, "schema: only additionalProperties false is known");
        if (!value.is_object()) continue;
        // value() returns a copy, which this reference keeps alive. Without "properties" the set
        // is empty and each member counts as unexpected.
        const json& known = schema.value("properties", json::object());
        for (const auto& [name, sub] : value.items()) {
          if (!known.contains(name)) fail(path, "has unexpected member " + name);
        }
      } else if (keyword == "items") {
        if (!value.is_array()) continue;
        for (std::size_t i = 0; i < value.size(); ++i) {
          check(argument, value[i], path + "[" + std::to_string(i) + "]");
        }
      } else if (keyword == "minItems" || keyword == "maxItems") {
        if (!value.is_array()) continue;
        const auto bound = argument.get<std::size_t>();
        // Both bounds are inclusive: with minItems 2, two items pass and one fails.
        if (keyword == "minItems" ? value.size() < bound : value.size() > bound) {
          fail(path, "has " + std::to_string(value.size()) + " items, " + keyword + " " +
                         std::to_string(bound));
        }
      } else if (keyword == "minimum" || keyword == "maximum") {
        if (!value.is_number()) continue;
        const long double v = number(value);
        const long double bound = number(argument);
        if (keyword == "minimum" ? v < bound : v > bound) {
          fail(path, value.dump() + " is beyond " + keyword + " " + argument.dump());
        }
      } else if (keyword == "pattern") {
        if (!value.is_string()) continue;
        // Unanchored, as JSON Schema reads a pattern.
        if (!std::regex_search(value.get<std::string>(),
                               std::regex(argument.get<std::string>(), std::regex::ECMAScript))) {
          fail(path, value.dump() + " does not match " + argument.dump());
        }
      } else if (keyword == "dependentRequired") {
        if (!value.is_object()) continue;
        for (const auto& [name, needed] : argument.items()) {
          if (!value.contains(name)) continue;
          for (const json& other : needed) {
            if (!value.contains(other.get<std::string>())) {
              fail(path, "has " + name + " without " + other.get<std::string>());
            }
          }
        }
      } else if (keyword == "oneOf") {
        int matching = 0;
        for (const json& option : argument) {
          // Each option gets a validator of its own, so the breaches of options that don't match
          // stay out of this one's list. It shares the root, because an option may hold a $ref.
          Validator trial(root_);
          trial.check(option, value, path);
          if (trial.violations.empty()) ++matching;
        }
        if (matching != 1) {
          fail(path, "matches " + std::to_string(matching) + " of the oneOf schemas, not 1");
        }
      } else if (ignored().count(keyword) == 0) {
        fail(path, "schema: unsupported keyword " + keyword);
      }
    }
  }

  std::vector<std::string> violations;

 private:
  static const std::set<std::string>& ignored() {
    static const std::set<std::string> words = {"$schema", "$defs", "title", "description"};
    return words;
  }

  // Unsigned is tested first because is_number_integer() is also true for unsigned values, and
  // 18446744073709551615 read as int64_t would turn into -1.
  static long double number(const json& v) {
    if (v.is_number_unsigned()) return static_cast<long double>(v.get<std::uint64_t>());
    if (v.is_number_integer()) return static_cast<long double>(v.get<std::int64_t>());
    return static_cast<long double>(v.get<double>());
  }

  static bool has_type(const json& v, const std::string& type) {
    if (type == "object") return v.is_object();
    if (type == "array") return v.is_array();
    if (type == "string") return v.is_string();
    if (type == "integer") return v.is_number_integer();
    if (type == "number") return v.is_number();
    if (type == "boolean") return v.is_boolean();
    if (type == "null") return v.is_null();
    return false;
  }

  // Strips the prefix and takes the rest as one key, so "#/$defs/range" finds "range" in the
  // root's $defs. The result refers into the root schema; an absent name makes at() throw.
  const json& resolve(const std::string& ref) {
    const std::string prefix = "#/$defs/";
    if (ref.rfind(prefix, 0) != 0) throw std::runtime_error("unsupported $ref " + ref);
    return root_.at("$defs").at(ref.substr(prefix.size()));
  }

  void fail(const std::string& path, const std::string& why) {
    violations.push_back((path.empty() ? "$" : path) + ": " + why);
  }

  // Held by reference, so the schema must outlive the validator.
  const json& root_;
};

}  // namespace

std::vector<std::string> schema_violations(const json& schema, const json& document) {
  Validator validator(schema);
  validator.check(schema, document, "$");
  return validator.violations;
}
