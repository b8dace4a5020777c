// The process-wide TShootSqlDatabase on the user's database file.

#include "persistence/uSqlDatabase.h"

#include "foundation/uSettings.h"

namespace {
// A function-local static keeps the one process-wide instance. It starts empty and is filled on
// first use.
std::unique_ptr<TShootSqlDatabase> &Instance() {
  static std::unique_ptr<TShootSqlDatabase> instance;
  return instance;
}
} // namespace

TShootSqlDatabase &TShootSqlDatabase::GetInstance() {
  std::unique_ptr<TShootSqlDatabase> &instance = Instance();
  // The first call opens the user's database file.
  if (!instance)
    instance = std::make_unique<TShootSqlDatabase>(ProgramConstants().SupportFiles().SqlDatabase);
  return *instance;
}

// The shared instance has its own interfaces on the process-wide connection.
std::unique_ptr<TShootSqlDatabase> TShootSqlDatabase::GetNewInstance() { return GetInstance().CreateShared(); }

// The next GetInstance opens the file again.
void TShootSqlDatabase::FreeInstance() { Instance().reset(); }
