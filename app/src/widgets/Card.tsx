import type { ComponentChildren } from 'preact';

interface CardProps {
  title?: ComponentChildren;
  tag?: ComponentChildren;
  class?: string;
  children?: ComponentChildren;
}

export function Card({ title, tag, class: extra, children }: CardProps) {
  return (
    <div class={extra ? `card ${extra}` : 'card'}>
      {title !== undefined && (
        <div class="card-title">
          {title}
          {tag !== undefined && <span class="tag">{tag}</span>}
        </div>
      )}
      {children}
    </div>
  );
}

interface PageHeadProps {
  title: ComponentChildren;
  sub?: ComponentChildren;
  right?: ComponentChildren;
}

export function PageHead({ title, sub, right }: PageHeadProps) {
  return (
    <div class="page-head">
      <div>
        <h1>{title}</h1>
        {sub !== undefined && <div class="sub">{sub}</div>}
      </div>
      <div style={{ flex: 1 }} />
      {right}
    </div>
  );
}
