#pragma once
// Migrations of the PostgreSQL store, versioned apart from the SQLite ones:
// the same tables and columns (listed in Schema.h), PostgreSQL types, and
// foreign keys wherever a record refers to another by identifier.

#include <string>
#include <vector>

namespace att::store {

// Migration k (0-based) brings a schema from version k to k + 1; each runs
// with the schema first on the search path.
const std::vector<std::string>& pgCompanyMigrations();
const std::vector<std::string>& pgCatalogMigrations();

} // namespace att::store
