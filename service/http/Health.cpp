// The health check's answer: the store is asked one small query each time.

#include "service/http/Health.h"

namespace att::http {

Reply healthReply(store::Store& store)
{
    if (store.answers())
        return Reply::text(word::ok);
    Reply r = Reply::text("unavailable");
    r.status = 503;
    return r;
}

} // namespace att::http
