// Changing procedure by the class name of the next one, for steps whose next procedure is built
// apart from them (the chain names it, "ProcedurePreload").
#pragma once

#include <string>

#include "framework/procedure/procedure.h"

/// Changes `owner` to its procedure whose class is named `name`; false (logged) when it has none.
bool ChangeProcedure(fw::ProcedureOwner& owner, const std::string& name);
/// The class name of a procedure ("ProcedurePreload").
std::string ProcedureName(const fw::FsmState<fw::ProcedureComponent>& procedure);
