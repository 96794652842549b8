/*
 * Finds a procedure by the plain name of its runtime class and moves the machine to it, so the
 * caller needs no header of the target.
 */
#include "startup/procedure/procedure_change.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "core/log/vyq_debug.h"

std::string ProcedureName(const fw::FsmState<fw::ProcedureComponent>& procedure) {
  const char* mangled = typeid(procedure).name();
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && plain ? plain : mangled;
  std::free(plain);
  // Cuts everything up to the last "::", so "game::ProcedurePreload" becomes "ProcedurePreload"
  // and callers need not know the namespace.
  if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

bool ChangeProcedure(fw::ProcedureOwner& owner, const std::string& name) {
  for (fw::FsmState<fw::ProcedureComponent>* state : owner.GetAllStates())
    if (ProcedureName(*state) == name) return owner.ChangeState(typeid(*state));
  VYQDebug::Error("The procedure machine has no procedure '" + name + "'");
  return false;
}
