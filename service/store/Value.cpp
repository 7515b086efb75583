// Values, rows and the helpers of Sql shared by every backend.

#include "service/store/Store.h"

#include <cstdio>
#include <cstdlib>

namespace att::store {

int64_t Value::integer() const
{
    switch (kind_) {
    case Kind::Integer: return i_;
    case Kind::Real: return static_cast<int64_t>(d_);
    case Kind::Text: return std::strtoll(s_.c_str(), nullptr, 10);
    default: return 0;
    }
}

double Value::real() const
{
    switch (kind_) {
    case Kind::Integer: return static_cast<double>(i_);
    case Kind::Real: return d_;
    case Kind::Text: return std::strtod(s_.c_str(), nullptr);
    default: return 0;
    }
}

std::string Value::text() const
{
    switch (kind_) {
    case Kind::Integer: return std::to_string(i_);
    case Kind::Real: {
        char b[64];
        snprintf(b, sizeof b, "%.15g", d_);
        return b;
    }
    case Kind::Text: return s_;
    default: return {};
    }
}

void Sql::eachText(const std::string& sql, const Values& params, const TextRow& fn)
{
    std::vector<std::string> texts;
    std::vector<std::string_view> views;
    each(sql, params, [&](const Row& r) {
        texts.resize(r.size());
        views.resize(r.size());
        for (size_t i = 0; i < r.size(); ++i) {
            texts[i] = r.text(i);
            views[i] = texts[i];
        }
        fn(views.data(), views.size());
    });
}

std::optional<Value> Sql::scalar(const std::string& sql, const Values& params)
{
    std::optional<Value> out;
    each(sql, params, [&](const Row& r) {
        if (!out && r.size() > 0)
            out = r[0];
    });
    return out;
}

std::string companyStateName(CompanyState s)
{
    switch (s) {
    case CompanyState::Verified: return "verified";
    case CompanyState::Unverified: return "unverified";
    case CompanyState::Suspended: return "suspended";
    }
    return "unverified";
}

CompanyState companyStateFromName(const std::string& s)
{
    if (s == "verified") return CompanyState::Verified;
    if (s == "suspended") return CompanyState::Suspended;
    return CompanyState::Unverified;
}

} // namespace att::store
