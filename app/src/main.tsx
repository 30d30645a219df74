import { render } from 'preact';
import { App } from './App';
import './styles/theme.css';
import './styles/base.css';

render(<App />, document.getElementById('root')!);
