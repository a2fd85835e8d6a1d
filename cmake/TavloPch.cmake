# Precompiled headers (-DTAVLO_PCH=ON): the Qt and standard headers that most
# sources include, parsed once per library and once for all test suites
# instead of once per source. They take a third to a half off a compile with
# clang and with gcc under the sanitizers at -O1 -g1. A precompiled header is
# specific to its build tree, so with PCH on ccache shares no objects between
# checkouts: off by default, on in scripts/test.sh.
option(TAVLO_PCH "Precompile the common Qt and standard headers" OFF)

# Beside the everyday ones, the headers that clang's -ftime-trace found
# parsed again in the most sources: the file classes (which bring
# <filesystem>), <condition_variable> and <thread> (which bring C++20's stop
# tokens and semaphores), the events, the painter and the commonest widgets.
set(TAVLO_PCH_HEADERS
  <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QPointF> <QPointer> <QRectF> <QSize> <QSizeF>
  <QString> <QStringList> <QTimer> <QVariant> <QVariantList> <QVariantMap>
  <algorithm> <any> <atomic> <condition_variable> <cstdint> <functional> <map> <memory> <mutex> <optional> <string>
  <thread> <vector>)
# Only for the targets that link QtGui, or QtWidgets.
set(TAVLO_PCH_GUI_HEADERS <QColor> <QImage> <QMouseEvent> <QPainter>)
set(TAVLO_PCH_WIDGETS_HEADERS <QLabel> <QLineEdit> <QWidget>)

function(tavlo_precompile_headers)
  if(NOT TAVLO_PCH)
    return()
  endif()
  foreach(target ${ARGN})
    if(TARGET ${target})
      get_target_property(libs ${target} LINK_LIBRARIES)
      set(headers ${TAVLO_PCH_HEADERS})
      if("Qt6::Gui" IN_LIST libs OR "Qt6::Widgets" IN_LIST libs)
        list(APPEND headers ${TAVLO_PCH_GUI_HEADERS})
      endif()
      if("Qt6::Widgets" IN_LIST libs)
        list(APPEND headers ${TAVLO_PCH_WIDGETS_HEADERS})
      endif()
      target_precompile_headers(${target} PRIVATE ${headers})
    endif()
  endforeach()
endfunction()
