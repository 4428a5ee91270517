#!/usr/bin/env bash
# Fails when a file of the engine includes a Qt Widgets header, directly or through
# the project's own headers, or names the image panel widget: the engine (drawing,
# sampling, the output plan, packet building, sending, recording, the frame loop and
# its pacing, the renderers' composition) must run without a window, and reaches
# panels only as FrameSink. Run from the repository root.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every file below src/engine and src/Platform.
mapfile -t engine_files < <(find src/engine src/Platform -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

# Qt's widget classes that a header of their own name declares (QtWidgets module).
widget_class='Q(Widget|MainWindow|Dialog|Label|PushButton|AbstractButton|ToolButton|RadioButton|CheckBox|ComboBox|SpinBox|DoubleSpinBox|AbstractSpinBox|LineEdit|TextEdit|PlainTextEdit|Slider|AbstractSlider|ScrollBar|ScrollArea|AbstractScrollArea|Frame|Menu|MenuBar|Action|ActionGroup|ToolBar|StatusBar|GroupBox|TabWidget|TabBar|StackedWidget|Splitter|ListWidget|TreeWidget|TableWidget|ListView|TreeView|TableView|AbstractItemView|HeaderView|GraphicsView|GraphicsScene|GraphicsItem|GraphicsPixmapItem|ProgressBar|MessageBox|FileDialog|ColorDialog|InputDialog|Application|Layout|BoxLayout|HBoxLayout|VBoxLayout|GridLayout|FormLayout|StyleOption|Style|Shortcut|SizePolicy|Rubberband|RubberBand|DockWidget|MdiArea|OpenGLWidget|VideoWidget|CommonStyle|ToolTip|WhatsThis|SystemTrayIcon|Completer|DateTimeEdit|DateEdit|TimeEdit|Dial|LCDNumber|CalendarWidget|KeySequenceEdit|FontComboBox|ButtonGroup|GestureEvent|Gesture)'
widget_include="^[[:space:]]*#[[:space:]]*include[[:space:]]*<(QtWidgets/[^>]*|QtOpenGLWidgets/[^>]*|QtMultimediaWidgets/[^>]*|${widget_class})>"

failed=0
declare -A seen

# check FILE CHAIN: reports widget includes of FILE and follows its quoted includes
# that resolve to project headers. Each file is read once: a header several engine
# files share is reported under the first chain that reaches it.
check() {
  local file=$1 chain=$2
  [ -n "${seen[$file]:-}" ] && return 0
  seen[$file]=1
  local hits
  hits=$(grep -nE "$widget_include" "$file" || true)
  if [ -n "$hits" ]; then
    while IFS= read -r hit; do
      echo "engine boundary: $chain${chain:+ -> }$file:${hit%%:*} includes a widget header: ${hit#*:}" >&2
    done <<< "$hits"
    failed=1
  fi
  local dir inc target
  dir=${file%/*}
  while IFS= read -r inc; do
    target=""
    if [ -f "$dir/$inc" ]; then
      target="$dir/$inc"
    elif [ -f "src/$inc" ]; then
      target="src/$inc"
    fi
    [ -n "$target" ] && check "$(normalize "$target")" "$chain${chain:+ -> }$file"
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file")
  return 0
}

# normalize PATH: removes "." and "dir/.." steps, without starting a process.
normalize() {
  local part out=()
  local IFS=/
  for part in $1; do
    case $part in
      ''|.) ;;
      ..) [ ${#out[@]} -gt 0 ] && unset 'out[${#out[@]}-1]' ;;
      *) out+=("$part") ;;
    esac
  done
  echo "${out[*]}"
}

# PelkCore's members that hold window widgets (forward-declared types in the model).
gui_members='fileClass|blockWindows|blockButton|lbl_SelectedItem|scrArea_VideoFiles|scrArea_VideoFilesBase|draggedItem|btnRestart|btnAddDisplay|btnRemoveDisplay|cbox_Display|scrArea_VideoEditBase|lbl_DisplayLayerItems|sBoxFPS|_3dDisplayView'

for file in "${engine_files[@]}"; do
  check "$file" ""
  panel_hits=$(grep -nw GraphViewPatch "$file" || true)
  if [ -n "$panel_hits" ]; then
    while IFS= read -r hit; do
      echo "engine boundary: $file:${hit%%:*} names the panel widget: ${hit#*:}" >&2
    done <<< "$panel_hits"
    failed=1
  fi
  # The model keeps the windows' widgets for the GUI; the engine never touches them.
  if [ "$file" != src/engine/model/pelkcore.h ]; then
    gui_hits=$(grep -nwE "$gui_members" "$file" | grep -vE '^[0-9]+:[[:space:]]*//' || true)
    if [ -n "$gui_hits" ]; then
      while IFS= read -r hit; do
        echo "engine boundary: $file:${hit%%:*} uses a window's widget the model keeps for the GUI: ${hit#*:}" >&2
      done <<< "$gui_hits"
      failed=1
    fi
  fi
done

# The engine's rooms are layers: the model, at the bottom, includes nothing from the
# rooms that sit on it.
layer_hits=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"engine/(playback|output|drawing|files)/' \
  src/engine/model/*.h src/engine/model/*.cpp || true)
if [ -n "$layer_hits" ]; then
  while IFS= read -r hit; do
    echo "engine boundary: the model includes a higher room: $hit" >&2
  done <<< "$layer_hits"
  failed=1
fi

if [ "$failed" -ne 0 ]; then
  echo "engine boundary: FAILED - engine code must reach panels only through FrameSink (src/engine/playback/framesink.h) or queued signals" >&2
  exit 1
fi
echo "engine boundary: ${#engine_files[@]} engine files include no widget header"
