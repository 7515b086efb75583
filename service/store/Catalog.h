#pragma once
// Queries of the catalog of companies, the same on every backend (the
// catalog's tables are listed in Schema.h).

#include "service/store/Store.h"

#include <optional>
#include <string>
#include <vector>

namespace att::store::catalog {

std::optional<Company> findCompany(Sql& sql, const std::string& key);
std::optional<Company> companyByDbName(Sql& sql, const std::string& dbName);
std::vector<Company> companies(Sql& sql);
// Adds the entry and returns its database name ("att_" and the four-digit
// identifier). Throws StoreError when the domain is taken (ASCII case aside).
std::string addCompany(Sql& sql, const std::string& domain, CompanyState state, const std::string& email,
                       const std::string& mobile, int64_t now);
void setCompanyState(Sql& sql, const std::string& dbName, CompanyState state);
void removeCompany(Sql& sql, const std::string& dbName);

std::string lowerAscii(std::string s);

} // namespace att::store::catalog
