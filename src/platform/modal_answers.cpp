#include "platform/modal_answers.h"

namespace tavelo::platform {

namespace {
ModalAnswerer* g_answerer = nullptr;  // the user-interface thread's
}  // namespace

void SetModalAnswerer(ModalAnswerer* answerer) { g_answerer = answerer; }
ModalAnswerer* CurrentModalAnswerer() { return g_answerer; }

}  // namespace tavelo::platform
