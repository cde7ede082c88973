// Reading an HTML report in tests: how often a piece of markup occurs, and
// the section that the report gives one difference.
#pragma once

#include <cstddef>
#include <string>

inline std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// The section of difference `number` (from 1), up to its closing tag; empty
// when there is none.
inline std::string section(const std::string& html, std::size_t number) {
  const std::string start = "<section id=\"difference-" + std::to_string(number) + "\">";
  const std::size_t from = html.find(start);
  if (from == std::string::npos) return "";
  return html.substr(from, html.find("</section>", from) - from);
}
