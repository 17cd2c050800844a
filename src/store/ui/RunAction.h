#pragma once
// One user action: its steps in one transaction. A refusal rolls back, shows
// its message and focuses its field; an engine error rolls back and shows a
// clear message with the engine's text in the details. No window catches
// DbError itself.
#include "store/Database.h"
#include "store/Refusal.h"
#include "store/ui/WindowContext.h"

#include <QMap>
#include <QWidget>

#include <type_traits>

namespace zqb {

enum class Outcome { Done, Refused, Failed };
using FieldWidgets = QMap<Field, QWidget*>;

void showRefusal(Messages& box, const Refusal& refusal, const FieldWidgets& fields = {});
void showDbError(Messages& box, const DbError& error);

template <class Steps>
Outcome runAction(const WindowContext& context, Steps&& steps, const FieldWidgets& fields = {})
{
    Messages& box = *context.seams.messages;
    try {
        Transaction transaction;
        if constexpr (std::is_void_v<std::invoke_result_t<Steps&>>) {
            steps();
        } else if (Checked refusal = steps()) {
            showRefusal(box, *refusal, fields);
            return Outcome::Refused; // the guard rolls back
        }
        transaction.commit();
        return Outcome::Done;
    } catch (const DbError& e) {
        showDbError(box, e);
        return Outcome::Failed;
    }
}

// A load (a list, a totals line): no transaction; false after an error box.
template <class Read>
bool runRead(const WindowContext& context, Read&& read)
{
    try {
        read();
        return true;
    } catch (const DbError& e) {
        showDbError(*context.seams.messages, e);
        return false;
    }
}

} // namespace zqb
