// The small value types shared by every host interface: the export marker,
// class identifiers, animation time, colours and the host's text class.
// Both the conversion and the plug-in see the host only through these and
// the interface headers built on them.
#pragma once

#include <cstdint>

// The host is a shared library; the plug-in is a separate module that is
// built with hidden visibility and must still resolve these at load time.
#if defined(_WIN32)
#if defined(MLI_HOST_BUILD)
#define HOST_API __declspec(dllexport)
#else
#define HOST_API __declspec(dllimport)
#endif
#else
#define HOST_API __attribute__((visibility("default")))
#endif

// Animation time in ticks; every call made by the importer passes 0.
using TimeValue = int32_t;

// Super-class numbers group the host's classes by role.
using SClass_ID = uint32_t;

constexpr SClass_ID kHelperSuperClass = 0x50;        // helper objects such as the dummy
constexpr SClass_ID kTextureMapSuperClass = 0xC10;   // texture maps
constexpr SClass_ID kSceneImportSuperClass = 0xA10;  // file importers

// A class id is two 32-bit words and travels by value.
class Class_ID {
 public:
  constexpr Class_ID() = default;
  constexpr Class_ID(uint32_t a, uint32_t b) : a_(a), b_(b) {}
  constexpr uint32_t PartA() const { return a_; }
  constexpr uint32_t PartB() const { return b_; }
  constexpr bool operator==(const Class_ID& other) const = default;

 private:
  uint32_t a_ = 0;
  uint32_t b_ = 0;
};

constexpr Class_ID kDummyClassId{0x876234, 0};
constexpr Class_ID kMaskMapClassId{0x220, 0};

// A colour is three floats, red, green, blue.
struct HostColor {
  float r;
  float g;
  float b;
};

// The host's own text: every CStr holds its own copy, so a text built from
// a record that is released later stays valid.
class HOST_API CStr {
 public:
  CStr();
  CStr(const char* text);  // implicit: callers pass plain texts where a CStr is taken
  CStr(const CStr& other);
  CStr& operator=(const CStr& other);
  ~CStr();

  const char* data() const;  // never null
  operator const char*() const { return data(); }

 private:
  char* text_;
};
