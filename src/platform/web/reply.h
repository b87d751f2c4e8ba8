#pragma once
// An HTTP answer as the session layer describes it, independent of the HTTP
// library; and the callback through which a worker completes one.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quindel::web::detail {

struct Reply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    // Bytes served as they are (pictures), instead of body.
    std::shared_ptr<const std::vector<unsigned char>> bytes;
    std::string setCookie;
    std::string cacheControl = "no-store";
    std::string allow;  // the methods a 405 names

    static Reply Json(std::string body, int status = 200) {
        Reply reply;
        reply.status = status;
        reply.body = std::move(body);
        return reply;
    }
};

// Called once, on any thread, with the answer to one request.
using Completion = std::function<void(Reply)>;

}  // namespace quindel::web::detail
