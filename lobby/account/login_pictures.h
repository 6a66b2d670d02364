// The login panel's pictures, so that they can be decoded ahead of the panel.
#pragma once

#include <string>
#include <vector>

namespace lobby {

// The pictures CLoginDlg::Init reads from `skinFolder` (ends with '/'), in the order it reads
// them; all of them show in the panel's first paint.
std::vector<std::string> LoginPanelPictures(const std::string& skinFolder);

}  // namespace lobby
