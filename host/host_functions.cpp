// The host's helper functions and the non-virtual operations of its value
// classes: texts, material names, the material list, storage release,
// assertion reports and the dialog helpers.
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "host/host.h"

namespace {

char* CopyText(const char* text) {
  const size_t length = text ? std::strlen(text) : 0;
  char* copy = new char[length + 1];
  if (length > 0) std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

}  // namespace

CStr::CStr() : text_(CopyText(nullptr)) {}
CStr::CStr(const char* text) : text_(CopyText(text)) {}
CStr::CStr(const CStr& other) : text_(CopyText(other.text_)) {}

CStr& CStr::operator=(const CStr& other) {
  if (this != &other) {
    char* copy = CopyText(other.text_);
    delete[] text_;
    text_ = copy;
  }
  return *this;
}

CStr::~CStr() {
  delete[] text_;
}

const char* CStr::data() const {
  return text_;
}

void MtlBase::SetName(CStr newName) {
  Host& host = Host::Current();
  host.Record(host.LabelOf(this) + ".name");
  name = newName;
  nameSet_ = true;
}

int32_t MtlList::AddMtl(Mtl* material, int32_t checkUnique) {
  Host& host = Host::Current();
  host.Record("mtlList.addMtl(" + host.LabelOf(static_cast<const MtlBase*>(material)) + "," +
              std::to_string(checkUnique) + ")");
  if (material == nullptr) return -1;
  const int32_t count = Count();
  if (checkUnique) {
    for (int32_t i = 0; i < count; ++i) {
      if ((*this)[i] == material) return i;
    }
  }
  auto* header = static_cast<MtlListHeader*>(storage);
  if (header == nullptr || count == header->capacity) {
    if (count > std::numeric_limits<int32_t>::max() / 2 - 8) return -1;
    const int32_t capacity = count == 0 ? 8 : count * 2;
    void* grown =
        std::realloc(storage, sizeof(MtlListHeader) + sizeof(Mtl*) * static_cast<size_t>(capacity));
    if (grown == nullptr) return -1;
    storage = grown;
    header = static_cast<MtlListHeader*>(storage);
    header->count = count;
    header->capacity = capacity;
  }
  Mtl** items = reinterpret_cast<Mtl**>(static_cast<char*>(storage) + sizeof(MtlListHeader));
  items[count] = material;
  header->count = count + 1;
  return count;
}

void zfree(void** storage) {
  Host& host = Host::Current();
  host.Record("host.zfree");
  host.ZfreeCalls().push_back(storage == nullptr || *storage == nullptr);
  if (storage == nullptr) return;
  std::free(*storage);
  *storage = nullptr;
}

void assert1(int32_t line, const char* file) {
  Host& host = Host::Current();
  host.Record("host.assert1(" + std::to_string(line) + ")");
  host.Asserts().push_back(AssertRecord{line, file ? file : ""});
}

void InitCustomControls(HINSTANCE module) {
  Host& host = Host::Current();
  host.Record("host.initCustomControls");
  host.CustomControlsCalls().push_back(module);
}

int32_t CenterWindow(HWND dialog, HWND parent) {
  Host& host = Host::Current();
  host.Record("host.centerWindow");
  host.CenterWindowCalls().push_back(CenterWindowRecord{dialog, parent});
  // Centre over the parent, or over the desktop when there is none.
  RECT box;
  RECT over;
  if (!GetWindowRect(dialog, &box) || !GetWindowRect(parent ? parent : GetDesktopWindow(), &over)) {
    return 0;
  }
  const LONG width = box.right - box.left;
  const LONG height = box.bottom - box.top;
  const LONG left = over.left + (over.right - over.left - width) / 2;
  const LONG top = over.top + (over.bottom - over.top - height) / 2;
  return MoveWindow(dialog, left, top, width, height, FALSE) ? 1 : 0;
}
