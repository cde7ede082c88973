/*
 * Reads an extended dialog resource into structs in one forward pass, taking the fields in the
 * order their bytes are laid out. load_dialog_template finds and locks the resource and hands its
 * bytes to parse_dialog_template, which drives one TemplateReader through the header, the optional
 * font and then the items. The reader's failure flag is never cleared, so a short read still shows
 * in the check at the end and the single fields need none.
 */
#include "app_win32/dialog_template.h"

#include <cstring>
#include <stdexcept>

namespace {

// Reads the template front to back; any read past the end spoils it.
class TemplateReader {
 public:
  explicit TemplateReader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }

  WORD word() {
    WORD value = 0;
    take(&value, sizeof value);
    return value;
  }
  DWORD dword() {
    DWORD value = 0;
    take(&value, sizeof value);
    return value;
  }
  short signed_word() { return static_cast<short>(word()); }
  BYTE byte() {
    BYTE value = 0;
    take(&value, sizeof value);
    return value;
  }

  std::wstring text() {
    std::wstring out;
    for (WORD c; ok_ && (c = word()) != 0;) out.push_back(static_cast<wchar_t>(c));
    return out;
  }

  // A name or an ordinal: 0 for none, 0xFFFF and a number, or a text.
  std::wstring name_or_ordinal(WORD& ordinal) {
    ordinal = 0;
    if (at_ + 2 > bytes_.size()) {
      ok_ = false;
      return {};
    }
    // The word is only peeked at, since one that is neither 0 nor 0xFFFF is the first character of
    // a text, and text() must read it again.
    WORD first = 0;
    std::memcpy(&first, bytes_.data() + at_, sizeof first);
    if (first == 0) {
      at_ += 2;
      return {};
    }
    if (first == 0xFFFF) {
      at_ += 2;
      ordinal = word();
      return {};
    }
    return text();
  }

  void skip(std::size_t count) {
    if (count > bytes_.size() - at_)
      ok_ = false;
    else
      at_ += count;
  }
  // Each item starts on a four-byte boundary of the template.
  void align_to_dword() { skip((4 - at_ % 4) % 4); }

 private:
  void take(void* into, std::size_t count) {
    // Comparing with what is left cannot wrap, as at_ never passes the end. A failed read copies
    // nothing, so the caller's zero stands, which also ends the loop in text().
    if (!ok_ || count > bytes_.size() - at_) {
      ok_ = false;
      return;
    }
    std::memcpy(into, bytes_.data() + at_, count);
    at_ += count;
  }

  std::span<const unsigned char> bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// The template stores a size but RECT a far corner: x 10 with cx 75 gives right 85.
RECT rect_of(short x, short y, short cx, short cy) { return RECT{x, y, x + cx, y + cy}; }

// The predefined classes that a template names by number.
std::wstring predefined_class(WORD ordinal) {
  switch (ordinal) {
    case 0x0080: return L"Button";
    case 0x0081: return L"Edit";
    case 0x0082: return L"Static";
    case 0x0083: return L"ListBox";
    case 0x0084: return L"ScrollBar";
    case 0x0085: return L"ComboBox";
    default: return {};
  }
}

}  // namespace

std::optional<DialogTemplate> parse_dialog_template(std::span<const unsigned char> bytes) {
  TemplateReader in(bytes);
  if (in.word() != 1 || in.word() != 0xFFFF) return std::nullopt;
  DialogTemplate form;
  in.dword();  // help id
  form.ex_style = in.dword();
  form.style = in.dword();
  const WORD count = in.word();
  // Separate statements fix the read order, which C++ leaves open among the arguments of one call.
  const short x = in.signed_word();
  const short y = in.signed_word();
  const short cx = in.signed_word();
  const short cy = in.signed_word();
  form.rect = rect_of(x, y, cx, cy);
  WORD ordinal = 0;
  in.name_or_ordinal(ordinal);  // menu: the form has none
  in.name_or_ordinal(ordinal);  // class: the form registers its own
  form.caption = in.text();
  // Without these bits the template has no font fields, and reading them would eat into the first
  // item.
  if ((form.style & (DS_SETFONT | DS_SHELLFONT)) != 0) {
    form.font.points = in.word();
    form.font.weight = in.word();
    form.font.italic = in.byte() != 0;
    form.font.charset = in.byte();
    form.font.face = in.text();
  }
  for (WORD i = 0; i < count && in.ok(); ++i) {
    // From offset 70 this skips 2 bytes; from 72, none.
    in.align_to_dword();
    TemplateItem item;
    in.dword();  // help id
    item.ex_style = in.dword();
    item.style = in.dword();
    const short ix = in.signed_word();
    const short iy = in.signed_word();
    const short icx = in.signed_word();
    const short icy = in.signed_word();
    item.rect = rect_of(ix, iy, icx, icy);
    item.id = static_cast<int>(in.dword());
    item.class_name = in.name_or_ordinal(ordinal);
    // A class given by number comes back as an empty text with ordinal set.
    if (item.class_name.empty()) item.class_name = predefined_class(ordinal);
    item.text = in.name_or_ordinal(ordinal);
    in.skip(in.word());  // creation data: none of the form's controls takes any
    form.items.push_back(std::move(item));
  }
  // An item cut short is still pushed, so the count alone would not reveal it.
  if (!in.ok() || form.items.size() != count) return std::nullopt;
  return form;
}

DialogTemplate load_dialog_template(HINSTANCE module, const wchar_t* name) {
  HRSRC found = FindResourceW(module, name, RT_DIALOG);
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) throw std::runtime_error("the form resource is missing");
  std::optional<DialogTemplate> form = parse_dialog_template(
      {static_cast<const unsigned char*>(bytes), SizeofResource(module, found)});
  if (!form) throw std::runtime_error("the form resource is damaged");
  return *form;
}
