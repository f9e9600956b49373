// Shared script of the web-setting pages. A page lists its views; each view names its page
// list, the item names of the list's data script in the script's order (a row list writes its
// row as "{width}") or, for a multi-row list, the pieces of its template. The page loads the
// view's data script, which sets arVals (and for a multi-row list arSeq and arParam), and lays
// out one field per name, filled with the value at the same position.
var MtPage = (function () {
  "use strict";

  function query() {
    var out = {}, text = location.search.replace(/^\?/, "");
    if (text === "") return out;
    var pieces = text.split("&");
    for (var i = 0; i < pieces.length; i++) {
      var eq = pieces[i].indexOf("=");
      if (eq > 0) out[pieces[i].substring(0, eq)] = pieces[i].substring(eq + 1);
    }
    return out;
  }

  function pad(n, width) {
    var s = String(n);
    while (s.length < width) s = "0" + s;
    return s;
  }

  function say(text) {
    document.getElementById("msg").textContent = text;
  }

  // The names of a multi-row list for the row the data script gave the ranges of.
  function expandRows(view, seq, param) {
    var pc = view.fmt.length, names = [];
    for (var at = 0; at + 2 * pc <= param.length; at += 2 * pc) {
      var low = [], high = [], v = [];
      for (var p = 0; p < pc; p++) {
        low[p] = param[at + 2 * p];
        high[p] = param[at + 2 * p + 1];
        v[p] = low[p];
      }
      for (;;) {
        var name = "";
        for (p = 0; p < pc; p++) name += view.fmt[p][0] + pad(v[p], view.fmt[p][1]);
        names.push(name + view.tail);
        var depth = 0;
        for (; depth < pc; depth++) {
          var q = seq[depth];
          if (v[q] < high[q]) {
            v[q]++;
            break;
          }
          v[q] = low[q];
        }
        if (depth === pc) break;
      }
    }
    return names;
  }

  // The row a view shows unless the page's URL asks for another: the first row of a multi-row
  // list, the proposed number of a row list, none for the others.
  function defaultRow(view) {
    if (view.fmt) return view.first;
    return view.names.join("").indexOf("{") >= 0 ? view.last : null;
  }

  // The item names of a view for a row, in the order of its data script's values.
  function viewNames(view, row, seq, param) {
    if (view.fmt) return expandRows(view, seq || [0, 1, 2, 3], param || []);
    return view.names.map(function (n) {
      return n.replace(/\{(\d+)\}/, function (m, w) { return pad(row, parseInt(w, 10)); });
    });
  }

  // The command a name belongs to: the name without its value digit.
  function commandOf(name) {
    return name.replace(/n[1-6]$/, "");
  }

  function layout(names, values) {
    var table = document.getElementById("items");
    var tr = null, current = null;
    for (var i = 0; i < names.length; i++) {
      if (names[i] === "") continue;
      var command = commandOf(names[i]);
      if (command !== current) {
        current = command;
        tr = table.insertRow(-1);
        var th = document.createElement("th");
        th.textContent = command;
        tr.appendChild(th);
      }
      var input = document.createElement("input");
      input.type = "text";
      input.name = names[i];
      input.defaultValue = values[i];
      input.setAttribute("data-command", command);
      tr.insertCell(-1).appendChild(input);
    }
  }

  // Only the commands with a changed field are posted, each with all its fields.
  function onSubmit(event) {
    var form = document.getElementById("form"), inputs = form.querySelectorAll("input[type=text]");
    var changed = {}, any = false, i;
    for (i = 0; i < inputs.length; i++) {
      if (inputs[i].value !== inputs[i].defaultValue) {
        changed[inputs[i].getAttribute("data-command")] = true;
        any = true;
      }
    }
    if (!any) {
      event.preventDefault();
      say("変更がありません。");
      return;
    }
    for (i = 0; i < inputs.length; i++) inputs[i].disabled = !changed[inputs[i].getAttribute("data-command")];
  }

  function rowChooser(page, index, view, row, multi) {
    var box = document.getElementById("rows");
    var go = function (value) {
      location.href = page + "?v=" + index + "&r=" + encodeURIComponent(value);
    };
    if (multi) {
      var select = document.createElement("select");
      for (var r = view.first; r <= view.last; r++) {
        var option = document.createElement("option");
        option.value = String(r);
        option.textContent = String(r);
        option.selected = r === row;
        select.appendChild(option);
      }
      select.onchange = function () { go(select.value); };
      box.appendChild(document.createTextNode("行: "));
      box.appendChild(select);
      return;
    }
    var input = document.createElement("input");
    input.type = "number";
    input.id = "row";
    input.value = String(row);
    var button = document.createElement("button");
    button.type = "button";
    button.textContent = "表示";
    button.onclick = function () { go(input.value); };
    box.appendChild(document.createTextNode("番号: "));
    box.appendChild(input);
    box.appendChild(button);
  }

  function start(page, views) {
    var q = query(), index = parseInt(q.v || "0", 10);
    if (!(index >= 0 && index < views.length)) index = 0;
    var view = views[index];
    var multi = !!view.fmt, row = defaultRow(view);
    if (row !== null) {
      var asked = parseInt(q.r || "", 10);
      if (multi ? asked >= view.first && asked <= view.last : asked >= 0 && asked <= 9999) row = asked;
    }
    if (views.length > 1) {
      var links = document.getElementById("views");
      for (var v = 0; v < views.length; v++) {
        var a = document.createElement(v === index ? "b" : "a");
        if (v !== index) a.href = page + "?v=" + v;
        a.textContent = views[v].id;
        links.appendChild(a);
        links.appendChild(document.createTextNode(" "));
      }
    }
    if (row !== null) rowChooser(page, index, view, row, multi);
    var form = document.getElementById("form");
    form.action = page + "?v=" + index + (row !== null ? "&r=" + row : "");
    form.addEventListener("submit", onSubmit);
    var send = document.getElementById("send");
    send.disabled = true;

    window.arVals = undefined;
    var script = document.createElement("script");
    script.src = view.id + ".js" + (row !== null ? "?" + row : "");
    script.onerror = function () { say("データを読み込めませんでした。"); };
    script.onload = function () {
      var values = window.arVals || [];
      var names = viewNames(view, row, window.arSeq, window.arParam);
      if (values.length !== names.length) {
        say("データの数がページと一致しません。");
        return;
      }
      if (names.length === 0) {
        say("この表示に設定項目はありません。");
        return;
      }
      layout(names, values);
      send.disabled = false;
    };
    document.head.appendChild(script);
  }

  return { start: start, defaultRow: defaultRow, viewNames: viewNames };
})();
