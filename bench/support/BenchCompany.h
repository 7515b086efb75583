#pragma once
// The bench company shared by the report benches: 1,000 employees (mostly
// split shifts worked every day, so about four movements a day), January 2026
// of plausible device movements fed through the movement import, holidays,
// vacations, permissions, loans, discounts and rewards.

#include "service/attendance/Time.h"
#include "service/store/Passwords.h"
#include "service/store/Store.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

namespace bench {

using Clock = std::chrono::steady_clock;

inline const char* const kPassword = "bench1234";
inline const att::attendance::Day kFrom = att::attendance::daysFromCivil(2026, 1, 1);
inline const att::attendance::Day kTo = att::attendance::daysFromCivil(2026, 1, 31);

inline double msSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Makes the company "bench" in the store and prints "<lead>: how long the
// records and the import took". False when the store already holds it.
bool makeBenchCompany(att::store::Store& store, int employees, const char* lead);

// Signs in as the bench company's administrator over HTTP and returns the
// query of an authenticated report request for the whole of January 2026.
template <class HttpClient>
std::string signInForTheMonth(HttpClient& cli)
{
    auto dom = cli.Get("/api/ATT_API/getDomains.php?getData=bench&dev=comp");
    const std::string db = nlohmann::json::parse(dom->body).value("P00", "");
    auto login = cli.Post("/api/ATT_API/Login.php?db=" + db,
                          "action=login&user=admin&pass=" + att::store::clientPasswordDigest(kPassword) +
                              "&P06=comp&P07=1.0.0",
                          "application/x-www-form-urlencoded");
    const auto lj = nlohmann::json::parse(login->body);
    return "?db=" + db + "&user=" + lj.value("P00", "") + "&papi=" + lj.value("P04", "") +
           "&dev=comp&from=2026-01-01&to=2026-01-31&sorttp=1&sortid=0";
}

} // namespace bench
