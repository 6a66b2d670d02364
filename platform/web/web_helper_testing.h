// For tests only: the browser's history that outlives each browser (its restart allowance
// and the missing programs already logged) is the program's, so a test that spends it
// leaves less to the next. The product never forgets it.
#pragma once

namespace platform::web::testing {

// Forgets the restarts counted and the missing programs logged so far.
void ForgetHelperHistory();

}  // namespace platform::web::testing
