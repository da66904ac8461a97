#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/gl_entry.h"

namespace {

// A lookup that answers every name with a distinct address except one, and keeps the
// order in which names were asked for.
struct FakeLookup {
  std::vector<std::string> asked;
  std::string missing;
  char addresses[64];
};
FakeLookup fake;

void* fake_lookup(const char* name) {
  fake.asked.emplace_back(name);
  if (fake.missing == name) return nullptr;
  return &fake.addresses[fake.asked.size() - 1];
}

void* table_slot(const GlEntryTable& table, int index) {
  void* address;
  std::memcpy(&address, reinterpret_cast<const unsigned char*>(&table) + index * sizeof(void*),
              sizeof address);
  return address;
}

TEST(GlEntryTable, FillsAllEntriesInNameOrder) {
  fake = FakeLookup{};
  GlEntryTable table{};
  EXPECT_TRUE(gl_entry_table_fill(table, fake_lookup));
  ASSERT_EQ(fake.asked.size(), static_cast<size_t>(GL_ENTRY_COUNT));
  for (int i = 0; i < GL_ENTRY_COUNT; ++i) {
    EXPECT_EQ(fake.asked[i], GlEntryNames[i]) << i;
    EXPECT_EQ(table_slot(table, i), &fake.addresses[i]) << i;
  }
  // The named fields are the slots in table order.
  EXPECT_EQ(reinterpret_cast<void*>(table.glCreateShader), &fake.addresses[0]);
  EXPECT_EQ(reinterpret_cast<void*>(table.glGetProgramiv), &fake.addresses[20]);
}

TEST(GlEntryTable, AnyMissingEntryFailsTheFill) {
  for (int missing = 0; missing < GL_ENTRY_COUNT; ++missing) {
    fake = FakeLookup{};
    fake.missing = GlEntryNames[missing];
    GlEntryTable table{};
    EXPECT_FALSE(gl_entry_table_fill(table, fake_lookup)) << fake.missing;
    EXPECT_EQ(table_slot(table, missing), nullptr) << fake.missing;
  }
}

}  // namespace
