#pragma once
// The error every text-to-value conversion raises; its what() is the text
// the waiter sees, so callers let it through unchanged.

#include <stdexcept>
#include <string>

namespace quindel::rtl {

class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace quindel::rtl
