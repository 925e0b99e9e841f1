#pragma once
// The first-generation dialogue's text box: the pages of one text, turned by the OK and skip keys or
// after three seconds. The dialogue's script stands still while it runs; past the last page it lets
// the script run again and its Work reports it done, and the dialogue deletes it.
#include <string>

#include "stg/event/event_script.h"
#include "stg/event/event_text_pages.h"

class CSTGEventScript::TextBox {
 public:
  TextBox(CSTGEventScript& owner, const std::string& text);

  // False once the last page has turned.
  bool Work();
  void Render() const { pages_.Render(); }

  const stg::event::EventTextPages& GetPages() const { return pages_; }

 private:
  stg::event::EventTextPages pages_;
  CSTGEventScript& owner_;
};
