// The presenters that show nothing.
#include "platform/present/null_presenter.h"

namespace gridlevs {

void NullPresenter::present(const Raster&, RowSpan) {}

void UnavailablePresenter::present(const Raster&, RowSpan) {}

}  // namespace gridlevs
