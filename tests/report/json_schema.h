// A validator for the part of JSON Schema that report/report.schema.json uses,
// so that the tests hold the output to the documented schema itself. A
// keyword it does not know is an error, not silently passed.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Every place where `document` breaks `schema`, as "path: why"; empty when
// it conforms.
std::vector<std::string> schema_violations(const nlohmann::json& schema,
                                           const nlohmann::json& document);
