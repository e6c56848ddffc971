// Convert, Import and Export, the port list, and the flash transfers.

#include "app/parlo_dlg.h"

namespace parlo {

void CParloDlg::ConnectTransferRoutes() {}

}  // namespace parlo
