// Shared by the expression module's sources only.
#pragma once

#include "expr/expr.h"

// Evaluates an ExprResult-returning expression; a failure returns its message from the
// enclosing function, otherwise the expression yields the value.
#define EXPR_TRY(expr)                                  \
  ({                                                    \
    auto expr_try_result_ = (expr);                     \
    if (!expr_try_result_.ok()) [[unlikely]]            \
      return ::veltra::ExprFailure{expr_try_result_.message()}; \
    expr_try_result_.release_value();                   \
  })
