// The extended dialog template as the resource compiler writes it, read into
// plain structs. The form's window is built from it by hand rather than by
// the dialog manager, so that its numbers are pixels at 96 dpi, as the form
// was drawn, and not dialog units, which follow the font.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

struct TemplateFont {
  std::wstring face;
  int points = 0;
  int weight = FW_NORMAL;
  bool italic = false;
  int charset = DEFAULT_CHARSET;
};

struct TemplateItem {
  DWORD style = 0;
  DWORD ex_style = 0;
  RECT rect{};  // left, top, right, bottom
  int id = 0;
  std::wstring class_name;  // a predefined class by its name ("Button", "Edit" ...)
  std::wstring text;
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD ex_style = 0;
  RECT rect{};
  std::wstring caption;
  TemplateFont font;
  std::vector<TemplateItem> items;
};

// Empty when the bytes are not a whole extended template.
std::optional<DialogTemplate> parse_dialog_template(std::span<const unsigned char> bytes);

// The template of the dialog resource `name` of `module`; throws
// std::runtime_error when it is missing or unreadable.
DialogTemplate load_dialog_template(HINSTANCE module, const wchar_t* name);
