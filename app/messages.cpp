#include "app/messages.h"

#include "lib/inrec.h"

namespace curvix
{

namespace
{

// Captionless, framed, without a title strip: the style of the export's other messages.
constexpr int kMessageStyle = 2;

} // namespace

void tellFailedWrite(const AppState& state, const std::string& file, const std::string& reason)
{
    MSGMY(state.CNAMEAPP, "Не удалось сохранить файл " + file + ": " + reason, {}, kMessageStyle);
}

} // namespace curvix
